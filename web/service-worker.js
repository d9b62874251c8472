// The page's offline copy: every file of the site kept in a cache of this build's own. A
// request is answered from the kept copy straight away (the browser reads it without waking
// this worker, through the routes set at install), and from the network for anything not kept.
// A new build of the site is a new worker (the build writes the digest of the site's files
// below): the browser sees it at its next update check, the worker installs the new files in a
// cache of their own, takes over and drops the old cache, so that the next visit starts the
// new build, and no visit mixes the files of two.
'use strict';

const VERSION = '@TORVA_SITE_VERSION@';
const CACHE = `torva-site-${VERSION}`;
// Every file of the site (the build writes the list), of the two modules only the one this
// browser runs: the one that suspends with JSPI where the browser has it, else the one rewritten
// by Asyncify (the page chooses the same way).
const FILES = [@TORVA_SITE_LIST@];
const JSPI = typeof WebAssembly === 'object' && typeof WebAssembly.Suspending === 'function' &&
             typeof WebAssembly.promising === 'function';
const SITE = FILES.filter((name) => !(JSPI ? /^torva-asyncify\./ : /^torva\.(js|wasm)$/).test(name));
// The page is the folder's address as well as its own: one download, kept under both.
const PAGE = 'index.html';

self.addEventListener('install', (event) => {
  const routes = event.addRoutes
    // Any GET: from the kept copy, from the network when it is not kept there.
    ? event.addRoutes([{ condition: { requestMethod: 'GET' }, source: { cacheName: CACHE } }]).catch(() => null)
    : null;
  // Each file as the server has it now: a copy the browser's HTTP cache kept is taken only when
  // the server says it is current (so no older build slips in, and the files a first visit has
  // just fetched are not sent again). A file that fails stays out of the copy, and comes from
  // the network.
  const kept = caches.open(CACHE).then((cache) => Promise.all(SITE.map((name) =>
    fetch(new Request(name === PAGE ? './' : name, { cache: 'no-cache' }))
      .then((response) => {
        if (!response.ok) return null;
        return name === PAGE ? Promise.all([cache.put('./', response.clone()), cache.put(PAGE, response)])
          : cache.put(name, response);
      })
      .catch(() => null))));
  event.waitUntil(Promise.all([routes, kept]).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  const old = caches.keys().then((names) =>
    Promise.all(names.filter((name) => name.startsWith('torva-site') && name !== CACHE).map((name) => caches.delete(name))));
  event.waitUntil(Promise.all([old, self.clients.claim()]));
});

// Where the browser has no routes: the same answer, given by this worker.
async function answer(request) {
  const cache = await caches.open(CACHE);
  const copy = await cache.match(request);
  if (copy) return copy;
  try {
    return await fetch(request);
  } catch (error) {
    // An address of the page that was never kept (a query added to it): the page itself.
    const page = request.mode === 'navigate' ? await cache.match('./') : null;
    if (page) return page;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(answer(request));
});
