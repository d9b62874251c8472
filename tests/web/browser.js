// Shared by the browser tests and benchmarks: a static server for the built page and Debian's
// chromium in headless mode under puppeteer-core (which downloads no browser).
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png',
};

// Serves `root` on 127.0.0.1 (a free port), gzip-compressed for clients that ask, as a web
// server would (each file compressed once, as servers keep precompressed copies, and again
// when it changes), with validators: an ETag of the contents, to be asked again each time
// (no-cache), and 304 Not Modified for a copy that is still current.
// `served` (optional) hears each request: its path, status and the bytes of its body.
// Resolves to { url, close }.
function serve(folder, served = null) {
  const root = path.resolve(folder);
  const compressed = new Map();
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const send = (status, headers, body) => {
      if (served) served(name, status, body ? body.length : 0);
      response.writeHead(status, headers).end(body);
    };
    const file = path.join(root, name.endsWith('/') ? `${name}index.html` : name);
    if (file !== root && !file.startsWith(root + path.sep)) { send(403); return; }
    fs.stat(file, (statError, stat) => fs.readFile(file, (error, bytes) => {
      if (statError || error) { send(404); return; }
      const tag = `"${crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 24)}"`;
      const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-cache', ETag: tag, Vary: 'Accept-Encoding' };
      if ((request.headers['if-none-match'] || '').split(/\s*,\s*/).includes(tag)) {
        send(304, headers);
        return;
      }
      if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        headers['Content-Encoding'] = 'gzip';
        const kept = compressed.get(file);
        if (!kept || kept.changed !== stat.mtimeMs || kept.size !== stat.size) {
          compressed.set(file, { changed: stat.mtimeMs, size: stat.size, bytes: zlib.gzipSync(bytes, { level: 9 }) });
        }
        bytes = compressed.get(file).bytes;
      }
      send(200, headers, bytes);
    }));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    // Closing also drops the connections kept alive, so that the site is gone at once (as when
    // the network goes).
    close: () => new Promise((done) => { server.close(done); server.closeAllConnections(); }),
  })));
}

// The chromium executable itself (Debian's /usr/bin/chromium is a shell wrapper).
function chromiumPath() {
  for (const candidate of [process.env.TORVA_CHROMIUM, '/usr/lib/chromium/chromium', '/usr/bin/chromium']) {
    if (candidate && fs.existsSync(candidate)) return candidate;
  }
  return null;
}

// Why the browser tests cannot run here, or null when they can try.
function missingPieces(site) {
  if (!fs.existsSync(path.join(site, 'torva.wasm'))) return `the page is not built (${site}): run scripts/web.sh --build-only`;
  try { require.resolve('puppeteer-core'); } catch { return 'puppeteer-core is not installed: run scripts/install-deps.sh test (npm ci in tests/web)'; }
  if (!chromiumPath()) return 'chromium is not installed: run scripts/install-deps.sh test';
  return null;
}

// Starts headless chromium with a fresh profile, or with the profile folder `kept` (its caches,
// workers and stores stay for the next launch; the caller removes it). Resolves to
// { browser, close }.
async function launch(kept = null) {
  const puppeteer = require('puppeteer-core');
  const profile = kept || fs.mkdtempSync(path.join(os.tmpdir(), 'torva-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-default-browser-check', '--mute-audio', '--autoplay-policy=no-user-gesture-required',
                `--user-data-dir=${profile}`, 'about:blank'];
  // The sandbox needs user namespaces that a root process does not get.
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), ignoreDefaultArgs: true, args, pipe: true, timeout: 60000,
  });
  return {
    browser,
    close: async () => {
      await browser.close().catch(() => {});
      if (!kept) fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Ends a browser test run as skipped (exit 77, ctest's skip code), saying why.
function skip(reason) {
  console.log(`SKIPPED: the browser tests cannot run: ${reason}`);
  process.exit(77);
}

// Serves `site` and starts chromium, or skips the run where chromium does not start. Resolves to
// { server, chromium }.
async function serveAndLaunch(site) {
  const server = await serve(site);
  try {
    return { server, chromium: await launch() };
  } catch (error) {
    await server.close();
    return skip(`chromium does not start: ${error.message.split('\n')[0]}`);
  }
}

module.exports = { serve, launch, missingPieces, chromiumPath, skip, serveAndLaunch };
