// The page's offline copy: every file of the site is kept in a cache when first installed and
// at every fetch; a request goes to the network first (so a new version is seen at once) and
// falls back to the kept copy when the network fails or is too slow, so that a reload on a
// train still brings the tutor up.
'use strict';

const CACHE = 'torva-site';
const SITE = ['./', 'index.html', 'torva.js', 'torva.wasm', 'vga8x16.psf', 'vga8x16.COPYRIGHT',
              'data/TORVA.HLP', 'data/TORVA.DEF', 'data/TORVA.DER', 'data/TORVA.EQN',
              'data/TORVA.PRQ', 'data/SMALL.FNT', 'data/NOTICE-fonts'];
const PATIENCE_MS = 4000;  // how long the network may take before a kept copy answers

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => Promise.all(SITE.map((name) => cache.add(name).catch(() => null))))
    .then(() => self.skipWaiting()));
});

// The page's own request starts while the worker wakes (navigation preload).
self.addEventListener('activate', (event) => {
  const preload = self.registration.navigationPreload;
  event.waitUntil(Promise.all([preload ? preload.enable() : null, self.clients.claim()]));
});

async function kept(request) {
  const cache = await caches.open(CACHE);
  const copy = await cache.match(request, { ignoreSearch: true });
  if (copy) return copy;
  if (request.mode === 'navigate') return cache.match('index.html');
  return undefined;
}

async function answer(request, preloaded) {
  const cache = await caches.open(CACHE);
  const fromNetwork = Promise.resolve(preloaded).then((response) => response || fetch(request)).then((response) => {
    if (response.ok && response.type === 'basic') cache.put(request, response.clone()).catch(() => {});
    return response;
  });
  let timer;
  const slow = new Promise((resolve) => { timer = setTimeout(resolve, PATIENCE_MS); });
  try {
    const first = await Promise.race([fromNetwork, slow]);
    if (first) return first;
    const copy = await kept(request);
    return copy || await fromNetwork;
  } catch (error) {
    const copy = await kept(request);
    if (copy) return copy;
    throw error;
  } finally {
    clearTimeout(timer);
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(answer(request, request.mode === 'navigate' ? event.preloadResponse : null));
});
