// The browser page for students beyond the desktop keyboard, in Debian's headless chromium: a
// whole problem with taps alone on a 390 x 844 touch screen and with the device's own keyboard
// on the pad; a whole problem read and answered through the text copy alone; the screen fitted
// to phones and desktop windows; stray keys that must not lose work; damaged and newer stores;
// two tabs; a reload without network; the high-contrast switch.
// Exits 77 (skipped) when the page is not built or the browser cannot start, saying why.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const { test, after, before } = require('node:test');
const { serve, missingPieces, skip, serveAndLaunch } = require('./browser.js');

const SITE = process.env.TORVA_WEB_SITE || path.join(__dirname, '../../build/web/site');

const missing = missingPieces(SITE);
if (missing) skip(missing);

let server;
let chromium;

before(async () => {
  ({ server, chromium } = await serveAndLaunch(SITE));
});

after(async () => {
  if (chromium) await chromium.close();
  if (server) await server.close();
});

const PHONE = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
const DESKTOP = { width: 1300, height: 1000 };

// A page in a browser profile of its own (its own store), with its errors collected.
async function freshPage(viewport = DESKTOP, context = null) {
  const owner = context || await chromium.browser.createBrowserContext();
  const page = await owner.newPage();
  await page.setViewport(viewport);
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.owner = owner;
  return page;
}
const ready = (page) => page.waitForFunction(() => window.torvaTest && torvaTest.ready(), { timeout: 20000 });
const frames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
async function open(page, url = server.url) {
  await page.goto(url);
  await ready(page);
  await frames(page);
}
async function press(page, key) {
  await page.keyboard.press(key);
  await ready(page);
}
const screenFile = (page) => page.evaluate(() => torvaTest.readFile('ScreenNo.TXT').trim());
const rect = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
});

// ---- Touch.

// The on-screen button for a key of a key script.
const BUTTONS = { Space: ' ', Enter: 'Enter', Esc: 'Escape', Down: 'ArrowDown', Up: 'ArrowUp', Y: 'y', N: 'n' };
async function tapScript(page, script, atEach) {
  for (const token of script.match(/"[^"]*"|\S+/g)) {
    const keys = token.startsWith('"') ? [...token.slice(1, -1)] : [BUTTONS[token] || token];
    for (const key of keys) {
      await page.tap(`#keys button[data-key="${key}"]`);
      await page.waitForFunction(() => torvaTest.ready() || torvaTest.running() === null, { timeout: 20000 });
      if (atEach) await atEach();
    }
  }
}

test('a whole problem with taps alone on a 390 x 844 touch screen', async () => {
  const page = await freshPage(PHONE);
  await open(page);
  const keysTop = [];
  const noteLayout = async () => {
    const canvas = await rect(page, '#screen');
    assert.ok(canvas.left >= 0 && canvas.right <= 390, `the screen is whole on the phone: ${JSON.stringify(canvas)}`);
    keysTop.push(Math.round((await rect(page, '#keys')).top));
  };
  await noteLayout();
  // Setup's question and its menu, by taps.
  assert.match((await page.evaluate(() => torvaTest.rows())).join('\n'), /Do you have a graphics/);
  await tapScript(page, 'Y', noteLayout);
  assert.ok(await page.evaluate(() => torvaTest.graphics()));
  await tapScript(page, '4', noteLayout);
  assert.equal(await screenFile(page), '4');
  // The problem of the keyboard tests, with the answer 2 typed on the number keys, both graph
  // pages, and the end.
  let graphs = 0;
  await tapScript(page, 'Space Space Enter N 2 N N N Y "5" Enter N Space Enter N 2 Y "0" Enter Y "10" Enter N ' +
                        'Y "5" Enter N Down Down Enter', noteLayout);
  assert.match((await page.evaluate(() => torvaTest.rows())).join('\n'), /WORKING PAD/);
  // On the pad, the device's own keyboard: its typing reaches the tutor.
  await page.tap('#keyboard');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'soft-keys', 'the text input has the focus');
  await page.keyboard.sendCharacter('v=u+at');
  await ready(page);
  // The on-screen keys work beside it, and leave the device keyboard up.
  await page.tap('#keys button[data-key="Backspace"]');
  await ready(page);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'soft-keys', 'the device keyboard stays');
  await page.keyboard.sendCharacter('t');
  await ready(page);
  assert.match((await page.evaluate(() => torvaTest.rows())).join('\n'), /V=U\+AT/);
  await page.tap('#keyboard');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  await tapScript(page, 'Esc "2" Enter', noteLayout);
  const answers = (await page.evaluate(() => torvaTest.rows())).join('\n');
  assert.match(answers, /Acceleration\s+=\s+2\.00/);
  await tapScript(page, 'Y Space Esc', async () => {
    if (await page.evaluate(() => torvaTest.graphics())) ++graphs;
    await noteLayout();
  });
  assert.ok(graphs >= 2, 'both graph pages were shown');
  await page.waitForFunction(() => torvaTest.rows().join('\n').includes('Have you finished'), { timeout: 20000 });
  await tapScript(page, 'Esc Y');
  await page.waitForSelector('#start-again:not([hidden])', { timeout: 20000 });
  // Nothing under the screen moved between text and graphics.
  assert.deepEqual([...new Set(keysTop)], [keysTop[0]], `the keys stay put: ${keysTop}`);
  assert.deepEqual(page.errors, []);
  await page.owner.close();
});

// ---- Screen readers: the text copy alone.

// What a screen reader has: the copy's regions, the marked entry, the line at the cursor and
// what the live region said.
function view(page) {
  return page.evaluate(() => {
    const region = document.getElementById('copy-window');
    return {
      heading: region.hidden ? '' : document.getElementById('copy-window-heading').textContent,
      window: region.hidden ? '' : document.getElementById('copy-window-text').textContent,
      marked: (document.querySelector('#screen-copy mark[aria-current="true"]') || {}).textContent || '',
      cursor: document.getElementById('copy-cursor').textContent,
      all: document.getElementById('screen-copy').textContent,
      said: torvaTest.announced(),
    };
  });
}

test('a whole problem read and answered through the text copy alone', async () => {
  const page = await freshPage();
  await open(page);
  const givens = { 'Initial Velocity': '0', 'Final Velocity': '10', Time: '5' };
  const said = [];
  let answered = false;
  let graphPages = 0;
  for (let step = 0; step < 200; ++step) {
    const v = await view(page);
    said.push(...v.said.slice(said.length));
    assert.doesNotMatch(v.all, /[\u2500-\u257f]/, `no frame characters in the copy: ${v.all}`);
    let keys;
    if (/Do you have a graphics/.test(v.window)) {
      keys = ['y'];
    } else if (/A graphics screen/.test(v.all) && /VGA Screen/.test(v.all)) {
      keys = ['4'];
    } else if (/A graphics screen/.test(v.all) && /Page 1/.test(v.all)) {
      ++graphPages;
      keys = [' '];
    } else if (/A graphics screen/.test(v.all) && /Page 2/.test(v.all)) {
      ++graphPages;
      keys = ['Escape'];
    } else if (/Press SPACEBAR/.test(v.cursor)) {
      keys = [' '];
    } else if (v.heading === 'Your Unknown') {
      // The highlight follows the arrows, and each move is said.
      await press(page, 'ArrowDown');
      const moved = await view(page);
      assert.equal(moved.marked, 'U : Initial Velocity');
      assert.equal(moved.said[moved.said.length - 1], 'Highlighted: U : Initial Velocity.');
      assert.equal(moved.cursor, 'At the cursor: U : Initial Velocity', 'the cursor line names the highlighted entry');
      keys = ['ArrowUp', 'Enter'];
    } else if (v.heading === 'PICKING an EQUATION') {
      keys = v.marked === 'V = U + (A x T)' ? ['Enter'] : ['ArrowDown'];
    } else if (/exponential numbers/.test(v.heading)) {
      keys = ['n'];
    } else if (/decimal places/.test(v.heading)) {
      keys = ['2'];
    } else if (/give you (.+?)\s*\(Y\/N\)/.test(v.heading)) {
      const quantity = /give you (.+?)\s*\(Y\/N\)/.exec(v.heading)[1].trim();
      keys = [quantity in givens ? 'y' : 'n'];
    } else if (/Enter the value of your (.+?)\s*:/.test(v.heading)) {
      const quantity = /Enter the value of your (.+?)\s*:/.exec(v.heading)[1].trim();
      assert.ok(quantity in givens, `asked for ${quantity}`);
      keys = [...givens[quantity], 'Enter'];
    } else if (v.heading === 'WORKING PAD') {
      keys = ['Escape'];
    } else if (/Acceleration =\s*$/.test(v.cursor) && !answered) {
      answered = true;
      keys = ['2', 'Enter'];
    } else if (/graphs of your results/.test(v.heading)) {
      // The tutor's own values stand in the copy by now, the verdict in a block of its own.
      assert.match(v.all, /Acceleration\s+=\s+2\.00/);
      assert.match(v.all, /Right: it agrees with mine to\n/, v.all);
      // The answer's announcement: the verdict first, the tutor's values, then the question.
      const last = v.said[v.said.length - 1];
      assert.match(last, /^Right: it agrees with mine to the 1 figure you gave\. .*Acceleration = 2\.00 m\/s².* Window: .*graphs of your results/, last);
      keys = ['y'];
    } else if (/Have you finished/.test(v.all)) {
      break;
    } else {
      assert.fail(`nothing in the copy says what to do: ${JSON.stringify(v)}`);
    }
    for (const key of keys) await press(page, key);
  }
  assert.ok(answered, 'the answer was typed');
  assert.ok(graphPages >= 2, 'both graph pages were read');
  // Windows are said with their headings; the cursor's prompt stands in the copy; the
  // screen's power of ten and squares read as superscripts.
  assert.ok(said.some((s) => s.startsWith('Window: Your Unknown.')), said.join('\n'));
  assert.ok(said.some((s) => s.startsWith('Window: PICKING an EQUATION.') && s.includes('Highlighted: av V = ½(V + U).')));
  assert.ok(said.some((s) => s === 'Highlighted: V = U + (A x T).'));
  assert.ok(said.some((s) => s.includes('10⁻²')), 'the power of ten is said as superscripts');
  assert.ok(said.some((s) => s.includes('V² = U² + 2AS')));
  assert.ok(!said.some((s) => /[║═╔╗╚╝]/.test(s)), 'no frames are said');
  // Only what changed is said: a yes/no answer says the value just given and the next
  // question, not the whole screen.
  const question = said.find((s) => s.includes('Does the question give you Final Velocity'));
  assert.ok(question && question.length < 160, `said: ${question}`);
  assert.match(question, /^Initial Velocity = 0\.00 m\/s Does the question/, 'the value given, then the question');
  // The accessibility tree has the window as a region named by its heading.
  await page.goto(server.url);
  await ready(page);
  for (const key of [' ', ' ']) await press(page, key);
  const tree = await page.accessibility.snapshot({ interestingOnly: true });
  const regions = [];
  const walk = (node) => { if (node.role === 'region') regions.push(node.name); (node.children || []).forEach(walk); };
  walk(tree);
  assert.ok(regions.includes('Your Unknown'), `regions: ${regions}`);
  // The page's heading; the screen passes a screen reader's browse-mode keys to the tutor.
  assert.equal(await page.$$eval('h1', (h) => h.length), 1);
  assert.equal(await page.$eval('#screen', (e) => e.getAttribute('role')), 'application');
  assert.deepEqual(page.errors, []);
  await page.owner.close();
});

// ---- The screen's size.

test('the screen fits phones and desktop windows, whole, and larger than 640 x 400 where there is room', async () => {
  const page = await freshPage(PHONE);
  await open(page);
  await press(page, 'n');  // setup: no graphics
  const sizes = [
    { viewport: PHONE, atLeast: 300 },
    { viewport: { width: 1280, height: 800 }, atLeast: 900 },
    { viewport: { width: 1366, height: 657 }, atLeast: 780 },
    { viewport: { width: 1920, height: 940 }, atLeast: 1100 },
    // Back on the phone after the large windows: as large as at first.
    { viewport: PHONE, atLeast: 300 },
    { viewport: { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 3 }, atLeast: 400 },
  ];
  for (const { viewport, atLeast } of sizes) {
    await page.setViewport(viewport);
    await frames(page);
    const canvas = await rect(page, '#screen');
    const what = `${viewport.width} x ${viewport.height}: ${JSON.stringify(canvas)}`;
    assert.ok(canvas.left >= 0 && canvas.right <= viewport.width, `never cut off: ${what}`);
    assert.ok(canvas.top >= 0 && canvas.bottom <= viewport.height, `all of it in the window: ${what}`);
    assert.ok(canvas.width >= atLeast, `as large as the room allows: ${what}`);
    assert.ok(Math.abs(canvas.width / canvas.height - 640 / 400) < 0.01, `not stretched: ${what}`);
    if (viewport.width >= 1280 || viewport.height < 400) {
      const keys = await rect(page, '#keys');
      assert.ok(keys.bottom <= viewport.height && keys.right <= viewport.width, `the keys are in reach: ${what}, keys ${JSON.stringify(keys)}`);
      assert.ok(keys.left >= canvas.right, `the keys beside the screen: ${what}`);
    }
  }
  // A phone on its side: the Keyboard button brings up the device's keyboard without taking
  // the screen out of view.
  await page.tap('#keyboard');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'soft-keys');
  const typing = await rect(page, '#screen');
  assert.ok(typing.top >= 0 && typing.bottom <= 390, `the screen stays in view: ${JSON.stringify(typing)}`);
  await page.tap('#keyboard');
  // Zoom on the window: the top window (setup's question here) fills the box.
  await page.setViewport(PHONE);
  await frames(page);
  await page.click('#setup-again');
  await page.click('#setup-yes');
  await ready(page);
  const whole = await rect(page, '#screen');
  const boxBefore = await rect(page, '#screen-box');
  await page.click('#zoom');
  await frames(page);
  const zoomed = await rect(page, '#screen');
  assert.ok(zoomed.width > whole.width * 2, `the window enlarged: ${JSON.stringify(zoomed)} from ${JSON.stringify(whole)}`);
  assert.deepEqual(await rect(page, '#screen-box'), boxBefore, 'the box keeps its size');
  await page.click('#zoom');
  await frames(page);
  assert.deepEqual(await rect(page, '#screen'), whole, 'zoom off: the whole screen again');
  await press(page, 'n');
  await page.owner.close();
});

// ---- The first visit.

// A first visit, and a later one, whose first paint lays out the screen alone (the keys in the
// box they had at the first visit's layout, the rest of the page after the first frame).
test('the first paint has its final layout: no shift on phones or desktops', async () => {
  for (const viewport of [{ width: 1280, height: 800 }, { width: 1920, height: 1080 }, PHONE,
                          { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 3 }]) {
    const page = await freshPage(viewport);
    await page.evaluateOnNewDocument(() => {
      window.shifted = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.shifted.push({ at: entry.startTime, value: entry.value });
      }).observe({ type: 'layout-shift', buffered: true });
      document.addEventListener('DOMContentLoaded', () => {
        window.keysReserved = document.getElementById('side').classList.contains('reserved');
      });
    });
    for (const visit of ['first', 'later']) {
      await open(page);
      await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
      const shifted = await page.evaluate(() => window.shifted);
      const sum = shifted.reduce((total, s) => total + s.value, 0);
      assert.ok(sum < 0.1, `${viewport.width} x ${viewport.height}, ${visit} visit: layout shifts ${JSON.stringify(shifted)}`);
      assert.equal(await page.evaluate(() => window.keysReserved), visit === 'later', `${viewport.width} x ${viewport.height}, ${visit} visit: the keys' box kept`);
      assert.equal(await page.evaluate(() => document.documentElement.className), '', 'the whole page shown');
    }
    await page.owner.close();
  }
});

test('a first visit fetches each file of the site once, the offline copy included', async () => {
  // The site holds the page's files only (no file of the repository's own, such as .gitattributes).
  const fs = require('node:fs');
  const dotted = fs.readdirSync(SITE, { recursive: true }).filter((name) => path.basename(name).startsWith('.'));
  assert.deepEqual(dotted, []);
  const sent = [];
  const site = await serve(SITE, (name, status, bytes) => sent.push({ name, status, bytes }));
  const page = await freshPage();
  try {
    await open(page, site.url);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    // The page's two addresses are one file.
    const whole = sent.filter((s) => s.status === 200).map((s) => ({ ...s, name: s.name.replace(/\/index\.html$/, '/') }));
    const twice = whole.filter((s, i) => whole.findIndex((t) => t.name === s.name) !== i);
    assert.deepEqual(twice.map((s) => s.name), [], `sent whole twice: ${JSON.stringify(sent)}`);
    assert.ok(whole.some((s) => s.name.endsWith('.wasm')), 'the module was sent');
    assert.deepEqual(page.errors, []);
  } finally {
    await page.owner.close();
    await site.close();
  }
});

// ---- A later visit: the first screen kept.

// A page of `owner` whose module is compiled only when the test calls openModule(), and which
// keeps a copy of what each of the first two putImageData calls put on a canvas.
async function gatedPage(owner) {
  const page = await freshPage(DESKTOP, owner);
  await page.evaluateOnNewDocument(() => {
    const compile = WebAssembly.compileStreaming.bind(WebAssembly);
    let open;
    const gate = new Promise((resolve) => { open = resolve; });
    window.openModule = open;
    WebAssembly.compileStreaming = (source) => gate.then(() => compile(source));
    const put = CanvasRenderingContext2D.prototype.putImageData;
    window.puts = [];
    CanvasRenderingContext2D.prototype.putImageData = function putAndKeep(image, ...rest) {
      if (window.puts.length < 2) window.puts.push(new Uint8Array(image.data));
      return put.call(this, image, ...rest);
    };
  });
  return page;
}
const keptScreen = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('torva.firstScreen')));

test('a later visit of the day shows the kept first screen at once, with the program\'s own pixels, and keeps the keys pressed meanwhile', async () => {
  const page = await freshPage();
  await open(page);
  // Setup's screen is not kept; the tutor's first screen after it is.
  await press(page, 'n');
  await page.waitForFunction(() => localStorage.getItem('torva.firstScreen') !== null, { timeout: 20000 });
  const title = await page.evaluate(() => torvaTest.rows());
  assert.match(title.join('\n'), /Press SPACEBAR/);
  assert.equal(await page.evaluate(() => torvaTest.timing.firstScreenFrom), 'program');

  const later = await gatedPage(page.owner);
  await later.goto(server.url);
  // The picture stands before the module is compiled.
  await later.waitForFunction(() => window.torvaEarly.picture !== undefined && window.puts.length === 1, { timeout: 20000 });
  assert.equal(await later.evaluate(() => window.torvaTest.timing.firstScreenAt), null);
  // Space meanwhile is kept for the tutor (and does not scroll the page).
  await later.keyboard.press(' ');
  assert.equal(await later.evaluate(() => window.scrollY), 0);
  await later.evaluate(() => window.openModule());
  await later.waitForFunction(() => torvaTest.timing.firstScreenAt !== null, { timeout: 20000 });
  const timing = await later.evaluate(() => ({ ...torvaTest.timing, keyToFrame: undefined }));
  assert.equal(timing.firstScreenFrom, 'kept picture');
  assert.ok(timing.firstScreenAt < timing.programScreenAt, JSON.stringify(timing));
  const marks = await later.evaluate(() => Object.fromEntries(performance.getEntriesByType('mark').map((m) => [m.name, m.startTime])));
  assert.equal(marks['torva-first-screen'], timing.firstScreenAt);
  // The program's first frame has exactly the kept picture's pixels.
  assert.ok(await later.evaluate(() => window.puts.length === 2 && window.puts[0].length === window.puts[1].length &&
                                        window.puts[0].every((v, i) => v === window.puts[1][i])),
            'the program drew the same pixels as the picture');
  // The Space pressed before the program ran took it on from the title screen.
  await ready(later);
  await later.waitForFunction((rows) => torvaTest.rows().join('\n') !== rows, { timeout: 20000 }, title.join('\n'));
  assert.deepEqual(later.errors, []);
  await later.close();

  // A kept picture that is not the program's: the program's frame replaces it, and is kept in
  // its place; one of another day is not shown at all.
  const right = await keptScreen(page);
  await page.evaluate(() => {
    const kept = JSON.parse(localStorage.getItem('torva.firstScreen'));
    localStorage.setItem('torva.firstScreen', JSON.stringify({ ...kept, hash: 'another screen' }));
  });
  await open(page);
  assert.equal(await page.evaluate(() => torvaTest.timing.firstScreenFrom), 'program');
  await page.waitForFunction(() => JSON.parse(localStorage.getItem('torva.firstScreen')).hash !== 'another screen', { timeout: 20000 });
  assert.equal((await keptScreen(page)).hash, right.hash);
  await page.evaluate(() => {
    const kept = JSON.parse(localStorage.getItem('torva.firstScreen'));
    localStorage.setItem('torva.firstScreen', JSON.stringify({ ...kept, day: 'Sun Jan 01 2023' }));
  });
  const another = await gatedPage(page.owner);
  await another.goto(server.url);
  await another.waitForFunction(() => window.torvaTest !== undefined, { timeout: 20000 });
  assert.equal(await another.evaluate(() => window.torvaEarly.picture === undefined && window.puts.length === 0), true,
               'no picture of another day');
  await another.evaluate(() => window.openModule());
  await ready(another);
  assert.equal(await another.evaluate(() => torvaTest.timing.firstScreenFrom), 'program');
  await another.close();

  // Setup again: its new answer may change the first screen, so the kept one is forgotten.
  await open(page);
  await page.click('#setup-again');
  await page.click('#setup-yes');
  await page.waitForFunction(() => torvaTest.running() === 1 && torvaTest.ready(), { timeout: 20000 });
  await press(page, 'n');
  assert.equal(await keptScreen(page), null);
  assert.deepEqual(page.errors, []);
  await page.owner.close();
});

// A browser without JSPI (the engine's stack switching) gets the module rewritten by Asyncify,
// and the same programs run on it: setup, a menu, a reference page, a confirmed exit.
test('without JSPI the page runs the Asyncify module, and the same programs', async () => {
  const site = await serve(SITE);
  const page = await freshPage();
  // What the page itself asks for (its worker's offline copy follows the worker's own browser).
  const asked = [];
  page.on('request', (r) => asked.push(new URL(r.url()).pathname));
  try {
    await page.evaluateOnNewDocument(() => { delete WebAssembly.Suspending; delete WebAssembly.promising; });
    await open(page, site.url);
    const modules = asked.filter((name) => /\.(js|wasm)$/.test(name) && name !== '/service-worker.js');
    assert.deepEqual([...new Set(modules)].sort(), ['/torva-asyncify.js', '/torva-asyncify.wasm']);
    await press(page, 'n');
    for (const key of [' ', ' ', 'ArrowDown']) await press(page, key);
    assert.equal(await page.$eval('#screen-copy mark', (e) => e.textContent), 'U : Initial Velocity');
    await press(page, 'F1');
    assert.match((await page.evaluate(() => torvaTest.rows())).join('\n'), /ALT\+G/);
    for (const key of [' ', 'Escape']) await press(page, key);
    await page.keyboard.press('y');
    await page.waitForSelector('#start-again:not([hidden])', { timeout: 20000 });
    assert.equal(await page.$eval('#status', (e) => e.textContent), 'The tutor has ended.');
    assert.deepEqual(page.errors, []);
  } finally {
    await page.owner.close();
    await site.close();
  }
});

// ---- Stray keys.

test('stray keys go to the tutor: after Tab, Enter on a page control only where it is one', async () => {
  const page = await freshPage();
  await open(page);
  await press(page, 'n');
  for (const key of [' ', ' ']) await press(page, key);
  // Tab skips the on-screen keys (the keyboard has them) and reaches the page's controls.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'mute');
  // Enter on the checkbox is no control's: it chooses the menu entry.
  await press(page, 'Enter');
  assert.match((await page.evaluate(() => torvaTest.rows())).join('\n'), /exponential numbers/);
  assert.equal(await page.$eval('#mute', (e) => e.checked), false);
  // A run of random keys and clicks on the page's keys and switches never reloads the page.
  const navigations = [];
  page.on('framenavigated', () => navigations.push(1));
  const targets = ['#keys button[data-key="y"]', '#keys button[data-key="n"]', '#keys button[data-key=" "]',
                   '#keys button[data-key="Enter"]', '#keys button[data-key="Escape"]', '#mute', '#contrast'];
  const keys = ['Enter', ' ', 'y', 'n', '2', 'Escape', 'ArrowDown', 'F1'];
  let seed = 99;
  const next = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed; };
  for (let i = 0; i < 150; ++i) {
    if (next() % 3 === 0) await page.click(targets[next() % targets.length]);
    else await page.keyboard.press(keys[next() % keys.length]);
    await page.waitForFunction(() => torvaTest.ready() || torvaTest.running() === null || document.getElementById('setup-dialog').open, { timeout: 20000 });
    if (await page.evaluate(() => document.getElementById('setup-dialog').open)) await page.click('#setup-no');
    if (await page.evaluate(() => torvaTest.running() === null)) {
      await page.click('#start-again');
      await ready(page);
    }
  }
  assert.deepEqual(navigations, [], 'the page was never reloaded');
  assert.equal(await screenFile(page), '0', 'setup\'s answer stands');
  assert.deepEqual(page.errors, []);
  await page.owner.close();
});

// ---- The store.

// Runs `body` (a function of the IndexedDB factory, returning a promise) in the page.
const inStore = (page, body) => page.evaluate(`(${body})(indexedDB)`);
const request = `(r) => new Promise((resolve, reject) => { r.onsuccess = () => resolve(r.result); r.onerror = () => reject(r.error); })`;

test('a damaged store ends in a message and setup asked again, never a trap', async () => {
  const page = await freshPage();
  await open(page);
  await press(page, 'y');
  await press(page, '4');
  assert.equal(await screenFile(page), '4');
  const cases = [
    { what: 'an unreadable answer', damage: `async (db) => {
        const r = ${request};
        const open = await r(db.open('/torva'));
        const t = open.transaction(['FILE_DATA'], 'readwrite');
        t.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: new TextEncoder().encode('abc') }, '/torva/ScreenNo.TXT');
        await new Promise((done) => { t.oncomplete = done; });
        open.close();
      }`, message: /could not be read/ },
    { what: 'a store of the right version without its object store', damage: `async (db) => {
        const r = ${request};
        await r(db.deleteDatabase('/torva'));
        const fresh = db.open('/torva', 21);
        fresh.onupgradeneeded = () => {};
        (await r(fresh)).close();
      }`, message: /damaged/ },
  ];
  for (const { what, damage, message } of cases) {
    await inStore(page, damage);
    await page.goto(server.url);
    await ready(page);
    assert.match((await page.evaluate(() => torvaTest.rows())).join('\n'), /Do you have a graphics/, what);
    assert.match(await page.$eval('#notice', (e) => e.textContent), message, what);
    assert.equal(await page.$eval('#output', (e) => e.hidden), true, `${what}: no run-time error`);
    await press(page, 'n');
    await page.waitForFunction(() => torvaTest.rows().join('\n').includes('Press SPACEBAR'), { timeout: 20000 });
    await open(page);
    assert.equal(await screenFile(page), '0', `${what}: the new answer is kept`);
    assert.equal(await page.$eval('#notice', (e) => e.hidden), true, `${what}: mended`);
    await page.click('#setup-again');
    await page.click('#setup-yes');
    await ready(page);
    await press(page, 'y');
    await press(page, '4');
  }
  // A newer page's store (a higher version) is read, and a new answer is saved into it.
  const newerVersion = await inStore(page, `async (db) => {
      const r = ${request};
      const open = await r(db.open('/torva'));
      const version = open.version;
      open.close();
      const newer = db.open('/torva', version + 10);
      newer.onupgradeneeded = () => {};
      (await r(newer)).close();
      return version + 10;
    }`);
  await open(page);
  assert.doesNotMatch((await page.evaluate(() => torvaTest.rows())).join('\n'), /SETUP/, 'the newer store was read');
  await page.click('#setup-again');
  await page.click('#setup-yes');
  await ready(page);
  await press(page, 'n');
  const kept = await inStore(page, `async (db) => {
      const r = ${request};
      const open = await r(db.open('/torva'));
      const entry = await r(open.transaction(['FILE_DATA']).objectStore('FILE_DATA').get('/torva/ScreenNo.TXT'));
      open.close();
      return { version: open.version, text: new TextDecoder().decode(entry.contents).trim() };
    }`);
  assert.equal(kept.text, '0');
  assert.equal(kept.version, newerVersion, 'in the newer store itself');
  assert.deepEqual(page.errors, []);
  await page.owner.close();
});

test('two tabs: the later setup answer stands, whatever the older tab does at its end', async () => {
  const older = await freshPage();
  await open(older);
  await press(older, 'y');
  await press(older, '4');
  const newer = await freshPage(DESKTOP, older.owner);
  await open(newer);
  await newer.click('#setup-again');
  await newer.click('#setup-yes');
  await ready(newer);
  await press(newer, 'n');
  // The older tab hears of it: its next problem reads the new answer.
  await older.waitForFunction(() => torvaTest.readFile('ScreenNo.TXT').trim() === '0', { timeout: 5000 });
  // The older tab works and ends its problem.
  await older.bringToFront();
  for (const key of [' ', ' ', 'Escape', 'y']) {
    await older.keyboard.press(key);
    await older.waitForFunction(() => torvaTest.ready() || torvaTest.running() === null, { timeout: 20000 });
  }
  await older.waitForSelector('#start-again:not([hidden])', { timeout: 20000 });
  await older.close();
  await open(newer);
  assert.equal(await screenFile(newer), '0');
  await newer.owner.close();
});

// ---- The practice record.

// One braking car with fixed numbers, for the working folder's bank (read when practice starts).
const CAR_BANK = 'QUESTION stop\r\nTEXT A car at {U} m/s brakes steadily and stops in {T} s. Take its\r\n' +
  'TEXT direction of motion as positive. What is its acceleration?\r\n' +
  'GIVE U 20.0\r\nGIVE T 4.0\r\nGIVE V 0\r\n' +
  'ASK A for the car\'s acceleration\r\nPOSITIVE its direction of motion\r\nEND\r\n';
const NAMES = { Space: ' ', Enter: 'Enter', Esc: 'Escape', Down: 'ArrowDown', Up: 'ArrowUp' };
async function keys(page, script) {
  for (const token of script.match(/"[^"]*"|\S+/g)) {
    for (const key of token.startsWith('"') ? [...token.slice(1, -1)] : [NAMES[token] || token]) await press(page, key);
  }
}
const until = (page, text) => page.waitForFunction((t) => torvaTest.rows().join('\n').includes(t), { timeout: 20000 }, text);
// From the plan of action: practice begins with the student's name, then the car's question
// (its text said when it comes, before the step's window).
async function startPractice(page) {
  await page.evaluate((bank) => torvaTest.writeFile('TORVA.PRQ', bank), CAR_BANK);
  await until(page, 'PLAN OF ACTION');
  await page.click('#practice');
  await ready(page);
  await until(page, 'What is your name?');
  await keys(page, '"Ann" Enter');
  await until(page, 'A car at 20.0 m/s');
  const said = await page.evaluate(() => torvaTest.announced());
  assert.match(said[said.length - 1], /^A car at 20\.0 m\/s brakes steadily and stops in 4\.0 s\. .*Window: /, said[said.length - 1]);
}
// The car's question worked to its verdict; the record has its line once the tutor asks
// whether all questions are done.
async function work(page) {
  await keys(page, 'Enter N 2 Y "20.0" Enter Y "0" Enter Y "5" Enter');
  await until(page, 'The question does not give the displacement.');
  await keys(page, 'Space Y "4.0" Enter N Down Down Enter Esc "-5.00" Enter');
  await until(page, 'Right: it agrees with mine');
  await keys(page, 'Space');
  await until(page, 'Have you finished');
}
async function practise(page) {
  await startPractice(page);
  await work(page);
}
const storedRecord = (page) => inStore(page, `async (db) => {
    const r = ${request};
    const open = await r(db.open('/torva'));
    const store = open.transaction(['FILE_DATA']).objectStore('FILE_DATA');
    const keys = await r(store.getAllKeys());
    const values = await r(store.getAll());
    open.close();
    return keys.map((key, i) => ({ key, text: values[i].contents instanceof Uint8Array ? new TextDecoder('latin1').decode(values[i].contents) : values[i].contents }));
  }`);
const recordLines = (text) => text.split('\r\n').filter((line) => line.includes(',stop,'));

test('two tabs practising: every line of both is kept in the store and reaches both, whatever the order', async () => {
  const first = await freshPage();
  await open(first);
  await press(first, 'n');
  const second = await freshPage(DESKTOP, first.owner);
  await open(second);
  // The first tab's line, then the second's (which never saw it), then the first's again.
  await first.bringToFront();
  await keys(first, 'Space');
  await practise(first);
  await second.bringToFront();
  await keys(second, 'Space');
  await practise(second);
  // The first tab's next question (no plan of action within a practice session).
  await first.bringToFront();
  await keys(first, 'N Space');
  await work(first);
  const stored = (await storedRecord(first)).find((e) => e.key === '/torva/PRACTICE.CSV');
  assert.ok(stored, 'the record is in the store');
  assert.equal(recordLines(stored.text).length, 3, `every tab's line: ${stored.text}`);
  assert.match(stored.text, /^date,question,numbers,second tries,verdict,name,seed,answers,hints,graph answers,left with Esc\r\n[^d]/, 'one heading line');
  // The working folder of the tab that wrote last holds them all, and so does a new visit's.
  assert.equal(recordLines(await first.evaluate(() => torvaTest.readFile('PRACTICE.CSV'))).length, 3);
  await second.close();
  const third = await freshPage(DESKTOP, first.owner);
  await open(third);
  assert.equal(await third.evaluate(() => torvaTest.readFile('PRACTICE.CSV')), stored.text);
  assert.deepEqual([...first.errors, ...third.errors], []);
  await first.owner.close();
});
test('a kept record of another type is said so and kept as it was, beside the new record', async () => {
  const page = await freshPage();
  await open(page);
  await press(page, 'n');
  const damage = (path, entry) => inStore(page, `async (db) => {
      const r = ${request};
      const open = await r(db.open('/torva'));
      const t = open.transaction(['FILE_DATA'], 'readwrite');
      t.objectStore('FILE_DATA').put(${entry}, '${path}');
      await new Promise((done) => { t.oncomplete = done; });
      open.close();
    }`);
  // The setup answer as a number, not a file's bytes: said, and setup asks again.
  await damage('/torva/ScreenNo.TXT', `{ timestamp: new Date(), mode: 33206, contents: 4 }`);
  await open(page);
  assert.match(await page.$eval('#notice', (e) => e.textContent), /setup answer kept in this browser could not be read/);
  assert.match((await page.evaluate(() => torvaTest.rows())).join('\n'), /Do you have a graphics/);
  await press(page, 'n');
  // The practice record as text, not bytes: said, and kept under a name of its own when the
  // next question's line is written.
  await damage('/torva/PRACTICE.CSV', `{ timestamp: new Date(), mode: 33206, contents: 'a teacher\\'s lines' }`);
  await open(page);
  assert.match(await page.$eval('#notice', (e) => e.textContent), /practice record kept in this browser could not be read/);
  await keys(page, 'Space');
  await practise(page);
  await page.waitForFunction(() => /kept as it was \(under PRACTICE\.CSV\.unreadable-/.test(document.getElementById('notice').textContent), { timeout: 20000 });
  const entries = await storedRecord(page);
  const aside = entries.filter((e) => e.key.startsWith('/torva/PRACTICE.CSV.unreadable-'));
  assert.deepEqual(aside.map((e) => e.text), ['a teacher\'s lines'], 'the damaged record is kept as it was');
  const record = entries.find((e) => e.key === '/torva/PRACTICE.CSV');
  assert.equal(recordLines(record.text).length, 1);
  assert.deepEqual(page.errors, []);
  await page.owner.close();
});

// ---- Offline.

test('a reload without network brings the tutor up from the offline copy', async () => {
  const site = await serve(SITE);
  const page = await freshPage();
  await open(page, site.url);
  await press(page, 'n');
  // The offline copy is complete once the worker controls the page (it claims it when active).
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
  await site.close();
  await page.reload();
  await ready(page);
  await page.waitForFunction(() => torvaTest.rows().join('\n').includes('Press SPACEBAR'), { timeout: 20000 });
  assert.equal(await screenFile(page), '0');
  await press(page, 'F1');
  assert.match((await page.evaluate(() => torvaTest.rows())).join('\n'), /ALT\+G/, 'the reference texts came from the copy');
  assert.deepEqual(page.errors, []);
  await page.owner.close();
});

// A newer build on the server (its worker carries another version): the visit after the
// browser has fetched it shows the new build, whole, online and offline; the old copy is gone.
test('a newer build of the site replaces the offline copy, and no visit mixes the two', async () => {
  const fs = require('node:fs');
  const os = require('node:os');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'torva-site-'));
  fs.cpSync(SITE, folder, { recursive: true });
  const site = await serve(folder);
  const page = await freshPage();
  try {
    await open(page, site.url);
    await press(page, 'n');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    const keptCopies = () => page.evaluate(() => caches.keys());
    const [oldCopy] = await keptCopies();
    const footer = () => page.$eval('footer', (e) => e.textContent);
    assert.doesNotMatch(await footer(), /A newer build/);

    // The new build: another page text and another help text, and its worker's new version.
    const edit = (name, change) => fs.writeFileSync(path.join(folder, name), change(fs.readFileSync(path.join(folder, name), 'latin1')), 'latin1');
    edit('index.html', (text) => text.replace('<footer>', '<footer><p>A newer build.</p>'));
    edit('data/TORVA.HLP', (text) => text.replace('Work each question in steps', 'Work every question in steps'));
    // (The site's worker is made small: its quotes and blanks may be terser's.)
    edit('service-worker.js', (text) => text.replace(/\bVERSION ?= ?(['"])[^'"]*\1/, "VERSION = 'newer-build'"));
    assert.match(fs.readFileSync(path.join(folder, 'service-worker.js'), 'latin1'), /newer-build/, 'the worker names its version');

    // This visit still starts from the kept copy; the page asks for a newer build at once, and
    // says so when it has it; its reload button brings it.
    await open(page, site.url);
    assert.doesNotMatch(await footer(), /A newer build/);
    await page.waitForSelector('#update:not([hidden])', { timeout: 20000 });
    assert.match(await page.$eval('#update', (e) => e.textContent), /A new version is ready:\s+reload/);
    await page.waitForFunction(() => caches.keys().then((names) => names.length === 1 && names[0].endsWith('newer-build')), { timeout: 20000 });
    assert.notEqual(oldCopy, (await keptCopies())[0]);
    await Promise.all([page.waitForNavigation(), page.click('#reload')]);
    await ready(page);
    assert.match(await footer(), /A newer build/, 'the reload shows the new build');
    assert.equal(await page.$eval('#update', (e) => e.hidden), true);

    for (const online of [true, false]) {
      if (!online) await site.close();
      await open(page, site.url);
      assert.match(await footer(), /A newer build/, online ? 'the new page, online' : 'the new page, offline');
      await press(page, 'F1');
      const help = (await page.evaluate(() => torvaTest.rows())).join('\n');
      assert.match(help, /Work every question/, 'the new help text with it');
    }
    assert.deepEqual(page.errors, []);
  } finally {
    await page.owner.close();
    await site.close().catch(() => {});
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

// ---- High contrast.

test('the high-contrast switch raises the light-blue prompts and is kept; the VGA palette stays the default', async () => {
  const page = await freshPage();
  await open(page);
  await press(page, 'n');
  const colours = async () => {
    await frames(page);
    const { rgba } = await page.evaluate(() => torvaTest.canvas());
    const seen = new Set();
    for (let i = 0; i < rgba.length; i += 4) seen.add((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]);
    return seen;
  };
  const LIGHT_BLUE = 0x5555ff;
  assert.ok((await colours()).has(LIGHT_BLUE), 'the title screen shows its light-blue prompt');
  await page.click('#contrast');
  const raised = await colours();
  assert.ok(!raised.has(LIGHT_BLUE), 'no light blue left in high contrast');
  await open(page);
  assert.equal(await page.$eval('#contrast', (e) => e.checked), true, 'kept across the reload');
  assert.ok(!(await colours()).has(LIGHT_BLUE));
  await page.click('#contrast');
  assert.ok((await colours()).has(LIGHT_BLUE), 'switched off: the VGA palette again');
  await page.owner.close();
});
