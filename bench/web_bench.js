// The browser page's figures, for bench/report.py: the bytes a student downloads against the
// native torva compressed the same way, the time from navigation to the first complete screen
// against a static page showing a picture of that screen, and key event to changed canvas.
//
// Usage: node bench/web_bench.js SITE NATIVE_TORVA OUT_JSON
// Writes null figures (n/a in the table) with the reason when the browser cannot start.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { serve, launch, missingPieces } = require('../tests/web/browser.js');

const [site, nativeTorva, outPath] = process.argv.slice(2);
if (!outPath) {
  console.error('usage: node bench/web_bench.js SITE NATIVE_TORVA OUT_JSON');
  process.exit(2);
}
const RUNS = 11;
const KEYS = 20;

const gzipSize = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : null;
};

async function main() {
  const figures = {
    download: { ours: null, native: gzipSize(nativeTorva), files: 0 },
    firstScreen: { ours_ms: null, picture_ms: null, runs: RUNS },
    keys: { frames_max: null, frames_median: null, ms_median: null, count: 0 },
    reason: null,
  };
  const missing = missingPieces(site);
  if (missing) {
    figures.reason = missing;
    return figures;
  }
  const server = await serve(site);
  let chromium;
  try {
    chromium = await launch();
  } catch (error) {
    await server.close();
    figures.reason = `chromium does not start: ${error.message.split('\n')[0]}`;
    return figures;
  }
  try {
    const page = await chromium.browser.newPage();
    await page.setViewport({ width: 1300, height: 1000 });
    const fetched = new Set();
    page.on('requestfinished', (request) => {
      const url = new URL(request.url());
      if (url.origin === new URL(server.url).origin) fetched.add(url.pathname);
    });

    // The first visit: setup (answered N), so that later visits start the tutor at once.
    await page.goto(server.url);
    const ready = () => page.waitForFunction(() => window.torvaTest && torvaTest.ready(), { timeout: 20000 });
    await ready();
    await page.keyboard.press('n');
    await page.waitForFunction(() => torvaTest.running() === 0 && torvaTest.ready(), { timeout: 20000 });

    // Download: every file of the site the page fetched, gzip -9 as a server would send it.
    figures.download.files = fetched.size;
    figures.download.ours = [...fetched].reduce((sum, name) =>
      sum + gzipSize(path.join(site, name === '/' ? 'index.html' : name)), 0);

    // The tutor's first complete screen, and the same screen as a picture on a static page.
    const picture = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
    const pictureDir = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'torva-picture-'));
    fs.writeFileSync(path.join(pictureDir, 'screen.png'), Buffer.from(picture.split(',')[1], 'base64'));
    fs.writeFileSync(path.join(pictureDir, 'index.html'),
      '<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head><body>' +
      '<img id="s" src="screen.png" width="640" height="400" style="image-rendering:pixelated">' +
      '<script>const i=document.getElementById("s");i.decode().then(()=>requestAnimationFrame(()=>' +
      '{window.shownAt=performance.now()}))</script></body></html>');
    const pictureServer = await serve(pictureDir);
    const ours = [];
    const pictures = [];
    for (let run = 0; run < RUNS; ++run) {
      await page.goto(server.url);
      await page.waitForFunction(() => window.torvaTest && torvaTest.timing.firstScreenAt !== null, { timeout: 20000 });
      ours.push(await page.evaluate(() => torvaTest.timing.firstScreenAt));
      await page.goto(pictureServer.url);
      await page.waitForFunction(() => window.shownAt !== undefined, { timeout: 20000 });
      pictures.push(await page.evaluate(() => window.shownAt));
    }
    await pictureServer.close();
    fs.rmSync(pictureDir, { recursive: true, force: true });
    figures.firstScreen.ours_ms = median(ours);
    figures.firstScreen.picture_ms = median(pictures);

    // Key to canvas: Space twice reaches the unknown menu; Down and Up then move its highlight.
    await page.goto(server.url);
    await ready();
    for (const key of [' ', ' ']) {
      await page.keyboard.press(key);
      await ready();
    }
    await page.evaluate(() => { torvaTest.timing.keyToFrame.length = 0; });
    for (let i = 0; i < KEYS; ++i) {
      await page.keyboard.press(i % 2 === 0 ? 'ArrowDown' : 'ArrowUp');
      await page.waitForFunction((n) => torvaTest.timing.keyToFrame.length === n, { timeout: 5000 }, i + 1);
    }
    const samples = await page.evaluate(() => torvaTest.timing.keyToFrame);
    figures.keys.count = samples.length;
    figures.keys.frames_max = Math.max(...samples.map((s) => s.frames));
    figures.keys.frames_median = median(samples.map((s) => s.frames));
    figures.keys.ms_median = median(samples.map((s) => s.ms));
  } finally {
    await chromium.close();
    await server.close();
  }
  return figures;
}

main().then((figures) => {
  fs.writeFileSync(outPath, JSON.stringify(figures, null, 2));
  if (figures.reason) console.error(`Browser figures not taken: ${figures.reason}`);
}).catch((error) => {
  console.error(error);
  process.exit(1);
});
