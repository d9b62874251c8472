// The browser page's figures, for bench/report.py: the bytes a student downloads on a first visit
// against what a user would otherwise install (both programs as installed, stripped), each
// compressed with gzip -9 and with brotli, and the whole site's; the time to the first complete
// screen against a static page showing a picture of that screen (navigation to the first frame
// drawn with the screen, on both pages), cold (each page the first of a browser started afresh
// on a profile that has visited both) and warm (visited again in the same browser), paired run
// by run; and key event to changed canvas. Our first complete screen is the program's first
// frame at its first key wait, or the picture of it the page kept from an earlier visit and drew
// before the program ran, counted only when the program's frame then has the same pixels (the
// same digest); the program's own first frame is given beside it.
//
// Usage: node bench/web_bench.js SITE OUT_JSON INSTALLED_PROGRAM...
// Writes null figures (n/a in the table) with the reason when the browser cannot start.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const os = require('node:os');
const { serve, launch, missingPieces } = require('../tests/web/browser.js');

const [site, outPath, ...installed] = process.argv.slice(2);
if (!outPath || installed.length === 0) {
  console.error('usage: node bench/web_bench.js SITE OUT_JSON INSTALLED_PROGRAM...');
  process.exit(2);
}
// Pairs of each kind (BENCH_RUNS overrides, for a quicker look).
const RUNS = Number(process.env.BENCH_RUNS) || 11;
const KEYS = 20;

const gzipSize = (bytes) => zlib.gzipSync(bytes, { level: 9 }).length;
const brotliSize = (bytes) => zlib.brotliCompressSync(bytes, {
  params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
}).length;
// Each file compressed on its own, as a server sends it, summed.
const compressed = (files) => {
  const contents = files.map((file) => fs.readFileSync(file));
  return {
    raw: contents.reduce((sum, b) => sum + b.length, 0),
    gzip: contents.reduce((sum, b) => sum + gzipSize(b), 0),
    brotli: contents.reduce((sum, b) => sum + brotliSize(b), 0),
  };
};
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : null;
};

// From one trace: milliseconds from the navigation to `url` to the first frame drawn after the
// page's user-timing mark `mark`.
function navigationToFrame(events, url, mark) {
  const marked = events.find((e) => e.name === mark && e.cat.includes('blink.user_timing'));
  if (!marked) return null;
  const starts = events.filter((e) => e.name === 'navigationStart' && e.ts <= marked.ts &&
    e.args && e.args.data && e.args.data.documentLoaderURL === url);
  if (!starts.length) return null;
  const start = starts[starts.length - 1].ts;
  const frame = events.filter((e) => e.name === 'DrawFrame' && e.ts >= marked.ts)
    .reduce((first, e) => (first === null || e.ts < first ? e.ts : first), null);
  return frame === null ? null : (frame - start) / 1000;
}

// The first screen's figures of a set of pairs: medians and the spread of the pairs' ratios;
// the same for the program's own first frame (which the kept picture of it precedes), and how
// many of our first screens were that picture.
function pairFigures(pairs) {
  const ratios = pairs.map((p) => p.ours / p.picture);
  const own = pairs.map((p) => p.program / p.picture);
  return {
    ours_ms: median(pairs.map((p) => p.ours)),
    picture_ms: median(pairs.map((p) => p.picture)),
    ratio_median: median(ratios),
    ratio_low: ratios.length ? Math.min(...ratios) : null,
    ratio_high: ratios.length ? Math.max(...ratios) : null,
    program_ms: median(pairs.map((p) => p.program)),
    program_ratio_median: median(own),
    from_kept_picture: pairs.filter((p) => p.from === 'kept picture').length,
    runs: pairs.length,
  };
}

// Navigates `page` to `url` in a trace of its own; milliseconds from the navigation to the first
// frame drawn after the page's mark `mark` (`done` tells when the page has made it), and after
// each of the marks `others`, keyed by name.
async function tracedVisit(page, url, mark, done, others = []) {
  await page.tracing.start({ categories: ['blink.user_timing', 'disabled-by-default-devtools.timeline.frame'] });
  await page.goto(url);
  await page.waitForFunction(done, { timeout: 20000 });
  // A few frames more, so that the frame after the mark is in the trace.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(r, 50)))));
  const events = JSON.parse(Buffer.from(await page.tracing.stop()).toString('utf8')).traceEvents;
  if (!others.length) return navigationToFrame(events, url, mark);
  return Object.fromEntries([mark, ...others].map((name) => [name, navigationToFrame(events, url, name)]));
}

async function main() {
  const figures = {
    download: { ours: null, native: compressed(installed), site: null, files: 0, programs: installed.length },
    firstScreen: { cold: pairFigures([]), warm: pairFigures([]) },
    keys: { frames_max: null, frames_median: null, ms_median: null, count: 0 },
    reason: null,
  };
  const missing = missingPieces(site);
  if (missing) {
    figures.reason = missing;
    return figures;
  }
  // The whole site, both modules included (a visit fetches one of them).
  const siteFiles = fs.readdirSync(site, { recursive: true }).map((name) => path.join(site, name))
    .filter((file) => fs.statSync(file).isFile());
  figures.download.site = compressed(siteFiles);
  // Every file the student's browser asks the server for in full: the page's own requests and
  // its service worker's offline copy.
  const fetched = new Set();
  const server = await serve(site, (name, status) => { if (status === 200) fetched.add(name); });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'torva-bench-'));
  const pictureDir = fs.mkdtempSync(path.join(os.tmpdir(), 'torva-picture-'));
  let pictureServer = null;
  let chromium = null;
  const start = async () => {
    chromium = await launch(profile);
    const page = await chromium.browser.newPage();
    await page.setViewport({ width: 1300, height: 1000 });
    return page;
  };
  const stop = async () => {
    if (chromium) await chromium.close();
    chromium = null;
  };
  try {
    let page;
    try {
      page = await start();
    } catch (error) {
      figures.reason = `chromium does not start: ${error.message.split('\n')[0]}`;
      return figures;
    }
    // The first visit: setup (answered N), so that later visits start the tutor at once.
    await page.goto(server.url);
    const ready = () => page.waitForFunction(() => window.torvaTest && torvaTest.ready(), { timeout: 20000 });
    await ready();
    await page.keyboard.press('n');
    await page.waitForFunction(() => torvaTest.running() === 0 && torvaTest.ready(), { timeout: 20000 });
    await page.waitForFunction(() => !('serviceWorker' in navigator) || navigator.serviceWorker.controller !== null, { timeout: 20000 });

    // Download: every file of the site the first visit fetched, each compressed as a server would.
    figures.download.files = fetched.size;
    const files = [...fetched].map((name) => path.join(site, name.endsWith('/') ? `${name}index.html` : name));
    figures.download.ours = compressed([...new Set(files)].filter((file) => fs.existsSync(file)));

    // The same screen as a picture on a static page.
    const picture = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
    fs.writeFileSync(path.join(pictureDir, 'screen.png'), Buffer.from(picture.split(',')[1], 'base64'));
    fs.writeFileSync(path.join(pictureDir, 'index.html'),
      '<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head><body>' +
      '<img id="s" src="screen.png" width="640" height="400" style="image-rendering:pixelated" ' +
      'onload="performance.mark(\'picture-shown\');window.shown=true"></body></html>');
    pictureServer = await serve(pictureDir);
    // Ours: the first complete screen (the program's first frame, or the kept picture of it
    // that the page shows before, when the program's frame proves to have its pixels), and the
    // program's own first frame.
    const visit = {
      ours: async (p) => {
        const at = await tracedVisit(p, server.url, 'torva-first-screen', () => window.torvaTest && torvaTest.timing.firstScreenAt !== null,
                                     ['torva-program-screen']);
        const from = await p.evaluate(() => torvaTest.timing.firstScreenFrom);
        return { first: at['torva-first-screen'], program: at['torva-program-screen'], from };
      },
      picture: (p) => tracedVisit(p, pictureServer.url, 'picture-shown', () => window.shown === true),
    };
    await visit.picture(page);
    await stop();

    const cold = [];
    const warm = [];
    const paired = (p) => ({ ours: p.ours.first, program: p.ours.program, from: p.ours.from, picture: p.picture });
    for (let run = 0; run < RUNS; ++run) {
      // Cold: each page the first navigation of a browser started afresh.
      const pair = {};
      for (const name of run % 2 === 0 ? ['ours', 'picture'] : ['picture', 'ours']) {
        page = await start();
        pair[name] = await visit[name](page);
        // Warm: both visited once in this browser, then again.
        if (name === 'ours') await visit.picture(page); else await visit.ours(page);
        const again = {};
        for (const second of run % 2 === 0 ? ['ours', 'picture'] : ['picture', 'ours']) again[second] = await visit[second](page);
        if (again.ours.first > 0 && again.picture > 0) warm.push(paired(again));
        await stop();
      }
      if (pair.ours.first > 0 && pair.picture > 0) cold.push(paired(pair));
    }
    figures.firstScreen.cold = pairFigures(cold);
    figures.firstScreen.warm = pairFigures(warm);

    // Key to canvas: Space twice reaches the unknown menu; Down and Up then move its highlight.
    page = await start();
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
    await stop();
    await server.close();
    if (pictureServer) await pictureServer.close();
    fs.rmSync(pictureDir, { recursive: true, force: true });
    fs.rmSync(profile, { recursive: true, force: true });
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
