// The browser page end to end, in Debian's headless chromium: setup on the first visit and its
// answer kept in IndexedDB, a whole problem worked with key events, the canvas against the
// native renderer for the same video memory, both graph pages against the native framebuffer,
// the tone and its mute switch, the on-screen keys and the keys left to the browser, a practice
// question and its record saved and kept, a teacher's summary of records picked on the page, the
// end with its restart button, a long random run of keys, and setup run again from its button.
// Exits 77 (skipped) when the page is not built or the browser cannot start, saying why.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, after, before } = require('node:test');
const { missingPieces, skip, serveAndLaunch } = require('./browser.js');

const SITE = process.env.TORVA_WEB_SITE || path.join(__dirname, '../../build/web/site');
const REFERENCE = process.env.TORVA_WEB_REFERENCE;
const DATA = process.env.TORVA_DATA || path.join(__dirname, '../../data');
const FONT = process.env.TORVA_VGA_FONT || path.join(SITE, 'vga8x16.psf');

const missing = missingPieces(SITE) || (REFERENCE && fs.existsSync(REFERENCE) ? null : 'web_reference is not built');
if (missing) skip(missing);

// The key names of the native tests' key scripts, as browser keys.
const KEY_NAMES = { Enter: 'Enter', Esc: 'Escape', Space: ' ', Up: 'ArrowUp', Down: 'ArrowDown',
                    Left: 'ArrowLeft', Right: 'ArrowRight', F1: 'F1', F2: 'F2', F3: 'F3', F4: 'F4', F5: 'F5' };
function tokens(script) {
  return script.match(/"[^"]*"|\S+/g) || [];
}

let server;
let chromium;
let page;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'torva-web-e2e-'));

before(async () => {
  ({ server, chromium } = await serveAndLaunch(SITE));
  page = await chromium.browser.newPage();
  await page.setViewport({ width: 1300, height: 1000 });
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
});

after(async () => {
  if (chromium) await chromium.close();
  if (server) await server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

const ready = () => page.waitForFunction(() => window.torvaTest && torvaTest.ready(), { timeout: 20000 });
const frames = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const rows = () => page.evaluate(() => torvaTest.rows());
const screen = async () => (await rows()).join('\n');

async function open() {
  await page.goto(server.url);
  await ready();
  await frames();
}

async function pressKey(key) {
  await page.keyboard.press(key);
  await ready();
}

// Types a key script; `atEachWait` (optional) runs after every key once the program waits again.
async function type(script, atEachWait) {
  for (const token of tokens(script)) {
    const keys = token.startsWith('"') ? [...token.slice(1, -1)] : [KEY_NAMES[token] || token];
    for (const key of keys) {
      await pressKey(key);
      if (atEachWait) await atEachWait();
    }
  }
}

async function waitForText(text) {
  try {
    await page.waitForFunction((t) => torvaTest.rows().join('\n').includes(t), { timeout: 20000 }, text);
  } catch (error) {
    throw new Error(`${error.message}: waiting for "${text}" on\n${await screen()}`);
  }
}

function samePixels(actual, expected, what) {
  assert.equal(actual.length, expected.length, `${what}: size`);
  let differing = 0;
  for (let i = 0; i < actual.length; ++i) if (actual[i] !== expected[i]) ++differing;
  return differing === 0;
}

test('the first visit runs setup; its answer starts the tutor and is kept', async () => {
  await open();
  assert.match(await screen(), /SETUP/);
  assert.match(await screen(), /Do you have a graphics/);
  await pressKey('y');
  assert.ok(await page.evaluate(() => torvaTest.graphics()), 'the adapter menu is a graphics screen');
  assert.match(await page.$eval('#screen-text', (e) => e.textContent), /VGA Screen/);
  await pressKey('4');
  await waitForText('Press SPACEBAR to proceed');
  assert.equal((await page.evaluate(() => torvaTest.readFile('ScreenNo.TXT'))).trim(), '4');
  const files = await page.evaluate(() => torvaTest.files());
  for (const name of ['TORVA.HLP', 'TORVA.DEF', 'TORVA.DER', 'TORVA.EQN', 'TORVA.PRQ', 'SMALL.FNT']) {
    assert.ok(files.includes(name), `${name} seeded`);
  }
});

// Checks that the canvas holds what the native renderer makes of the page's video memory, in
// one of the four blink phases.
async function expectCanvasIsNative(what) {
  await frames();
  const shot = await page.evaluate(() => ({ cells: torvaTest.cells(), cursor: torvaTest.cursor(),
                                            canvas: torvaTest.canvas() }));
  assert.equal(shot.canvas.width, 640, `${what}: width`);
  assert.equal(shot.canvas.height, 400, `${what}: height`);
  const cells = path.join(scratch, 'cells.bin');
  const out = path.join(scratch, 'text.rgba');
  fs.writeFileSync(cells, Buffer.from(shot.cells));
  execFileSync(REFERENCE, ['text', FONT, cells, String(shot.cursor.column), String(shot.cursor.row), out]);
  const pictures = fs.readFileSync(out);
  const size = 640 * 400 * 4;
  const matches = [0, 1, 2, 3].filter((phase) =>
    samePixels(shot.canvas.rgba, pictures.subarray(phase * size, (phase + 1) * size), what));
  assert.ok(matches.length > 0, `${what}: the canvas is the native picture in one of the blink phases`);
}

test('the canvas shows what the native renderer makes of the same video memory', async () => {
  await expectCanvasIsNative('title screen');
  // The text copy beside the canvas holds the same rows.
  const copy = await page.$eval('#screen-copy', (e) => e.textContent);
  assert.ok(copy.includes('Press SPACEBAR to proceed'));
});

// A refused first try (with the PC speaker's tone), then unknown A from U = 0, V = 10, T = 5 by
// equation 3, the answer -2 with the wrong sign, both graph pages, and Esc then Y at the finish
// prompt.
const PROBLEM = 'Space Space Enter N 2 N N N Y "5" Enter N Space ' +
                'Enter N 2 Y "0" Enter Y "10" Enter N Y "5" Enter N Down Down Enter Esc "-2" Enter ' +
                'Y Space Esc';
const ENDING = 'Esc Y';

test('a whole problem with both graph pages pixel for pixel, the tone, and the end', async () => {
  const reference = path.join(scratch, 'graphs');
  fs.mkdirSync(reference);
  execFileSync(REFERENCE, ['graphs', DATA, `${PROBLEM} ${ENDING}`, reference]);

  const pages = {};
  let answers = null;
  await type(PROBLEM, async () => {
    if (!answers && (await page.evaluate(() => torvaTest.rows().join('\n').includes('Do you want graphs')))) {
      await frames();
      answers = await page.$eval('#screen-text', (e) => e.textContent);
    }
    if (!(await page.evaluate(() => torvaTest.graphics()))) return;
    await frames();
    const shot = await page.evaluate(() => ({ text: document.getElementById('screen-text').textContent,
                                              canvas: torvaTest.canvas() }));
    const number = /Page ([12])/.exec(shot.text);
    if (number && !pages[number[1]]) pages[number[1]] = shot.canvas;
  });
  assert.deepEqual(Object.keys(pages).sort(), ['1', '2'], 'both graph pages were shown');
  for (const number of ['1', '2']) {
    const [width, height] = fs.readFileSync(path.join(reference, `page-${number}.size`), 'utf8').split(' ').map(Number);
    assert.equal(pages[number].width, width, `page ${number} width`);
    assert.equal(pages[number].height, height, `page ${number} height`);
    const expected = fs.readFileSync(path.join(reference, `page-${number}.rgba`));
    assert.ok(samePixels(pages[number].rgba, expected, `page ${number}`), `page ${number} is the native framebuffer`);
  }
  const tones = await page.evaluate(() => torvaTest.tones());
  const refusal = tones.indexOf(100);
  assert.ok(refusal >= 0, `the refusal sounds 100 Hz (tones: ${tones})`);
  assert.equal(tones[refusal + 1], 0, 'then silence');
  assert.ok((await page.evaluate(() => torvaTest.played())).includes(100), 'a square wave played it');

  // The verdict on the answer, in the text copy of the answers screen as on the canvas.
  assert.ok(answers, 'the answers screen was seen');
  assert.match(answers, /Right size, wrong sign: which/, 'the verdict\'s first row in the text copy');
  assert.match(answers, /way did you take as positive\?/, 'the verdict\'s second row in the text copy');
  assert.match(answers, /Acceleration     = 2\.00 m\/s²/, 'the unit after a value');

  await waitForText('Have you finished all your questions?');
  await expectCanvasIsNative('the answers and the finish prompt');
  await page.keyboard.press('Escape');
  await ready();
  await page.keyboard.press('y');
  await page.waitForSelector('#start-again:not([hidden])', { timeout: 20000 });
  assert.equal(await page.evaluate(() => torvaTest.running()), null, 'the program has ended');
  assert.match(await page.$eval('#status', (e) => e.textContent), /ended/);
  // The confirmed exit clears the screen before the end; that last screen stays on the canvas
  // (nothing else is drawn over it) until the restart.
  assert.deepEqual(await rows(), Array(25).fill(' '.repeat(80)));
  await expectCanvasIsNative('last screen');

  await page.click('#start-again');
  await waitForText('Press SPACEBAR to proceed');
  assert.equal(await page.$eval('#start-again', (e) => e.hidden), true);
});

test('on the working pad F3 checks a line and F4 gives a hint, on the canvas and in the text copy', async () => {
  await open();
  await waitForText('Press SPACEBAR to proceed');
  await page.focus('#screen');
  // A from U = 0, V = 10, T = 5 by equation 3, then the pad.
  await type('Space Space Enter N 2 N N N Y "5" Enter N Space ' +
             'Enter N 2 Y "0" Enter Y "10" Enter N Y "5" Enter N Down Down Enter');
  await waitForText('F3 check line  F4 hint  ESC answer');
  await type('"a = 10/5" F3');
  await waitForText('True: both sides agree, to the figures');
  await frames();
  assert.match(await page.$eval('#copy-window-text', (e) => e.textContent), /True: both sides agree/,
               'the check in the text copy of the top window');
  await type('F4');
  await waitForText('V = U + (A x T) links U, V and T');
  await frames();
  assert.match(await page.$eval('#copy-window-text', (e) => e.textContent), /links U, V and T/,
               'the hint in the text copy of the top window');
  assert.match(await screen(), /A = 10\/5/, 'the line stays as typed');
});

test('a reload keeps setup\'s answer: the tutor starts at once', async () => {
  await open();
  await waitForText('Press SPACEBAR to proceed');
  assert.doesNotMatch(await screen(), /SETUP/);
  assert.equal((await page.evaluate(() => torvaTest.readFile('ScreenNo.TXT'))).trim(), '4');
});

test('the on-screen keys type; only the keys the programs use are kept from the browser', async () => {
  await page.evaluate(() => {
    window.prevented = {};
    window.addEventListener('keydown', (e) => {
      window.prevented[(e.ctrlKey ? 'Ctrl+' : '') + (e.altKey ? 'Alt+' : '') + e.key] = e.defaultPrevented;
    });
  });
  const before = await screen();
  await page.click('#keys button[data-key="F1"]');
  await ready();
  await frames();
  const help = await screen();
  assert.notEqual(help, before, 'F1 opened a page');
  const firstHelpLine = fs.readFileSync(path.join(DATA, 'TORVA.HLP'), 'latin1').split('\r\n').find((l) => l.trim().length > 8).trim();
  assert.ok(help.includes(firstHelpLine.slice(0, 20)), `the help page shows: ${firstHelpLine}`);
  // The help the page shows names the page's second keys, which browsers pass on.
  assert.match(help, /ALT\+G, E, T, R, N for F1 to F5; ALT\+K is F10/);
  assert.doesNotMatch(help, /CTRL\+[GETRNK]\b/);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the canvas keeps the focus');

  const chord = async (modifier, key) => {
    await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    await page.keyboard.up(modifier);
  };
  for (const key of ['F5', 'F3', 'F1', 'F11', 'F12']) await page.keyboard.press(key);
  await chord('Control', 'f');
  await chord('Control', 'c');
  await chord('Control', 't');
  await page.keyboard.press('Tab');
  const prevented = await page.evaluate(() => window.prevented);
  for (const key of ['F5', 'F3', 'F1']) assert.equal(prevented[key], true, `${key} kept from the browser`);
  for (const key of ['F11', 'F12', 'Ctrl+f', 'Ctrl+c', 'Ctrl+t', 'Tab']) {
    assert.equal(prevented[key], false, `${key} stays the browser's`);
  }
  assert.equal(prevented['Ctrl+Control'], false, 'a lone modifier stays the browser\'s');
  await page.focus('#screen');
  await pressKey(' ');
});

test('the Practice key poses a question, each step is checked, and the record is saved', async () => {
  await open();
  await waitForText('Press SPACEBAR to proceed');
  // One braking car with fixed numbers, read when practice starts.
  await page.evaluate(() => torvaTest.writeFile('TORVA.PRQ',
    'QUESTION stop\r\nTEXT A car at {U} m/s brakes steadily and stops in {T} s. Take its\r\n' +
    'TEXT direction of motion as positive. What is its acceleration?\r\n' +
    'GIVE U 20.0\r\nGIVE T 4.0\r\nGIVE V 0\r\n' +
    'ASK A for the car\'s acceleration\r\nPOSITIVE its direction of motion\r\nEND\r\n'));
  await page.focus('#screen');
  const practiceLive = () => page.$eval('#practice', (e) => !e.disabled);
  assert.equal(await practiceLive(), false, 'no Practice key on the introduction');
  await type('Space');
  await waitForText('PLAN OF ACTION');
  assert.equal(await practiceLive(), true, 'the Practice key on the plan of action');
  await page.click('#practice');
  await ready();
  await waitForText('What is your name?');
  await type('"Ann" Enter');
  await waitForText('A car at 20.0 m/s brakes steadily');
  assert.equal(await practiceLive(), false, 'no Practice key in the menu, where P would move the highlight');
  await type('Enter N 2 Y "20.0" Enter Y "0" Enter Y "5" Enter');
  await waitForText('The question does not give the displacement.');
  await type('Space Y "4.0" Enter N Down Down Enter Esc "-5.00" Enter');
  await waitForText('Right: it agrees with mine to the 3 figures you gave.');
  await type('Space N Y');
  await waitForText('1 question, 0 right first time');
  await page.keyboard.press(' ');  // the program ends: no wait for it to ask again
  await page.waitForSelector('#start-again:not([hidden])', { timeout: 20000 });
  const record = await page.evaluate(() => torvaTest.readFile('PRACTICE.CSV'));
  assert.match(record, /^date,question,numbers,second tries,verdict,name,seed,answers,hints,graph answers,left with Esc\r\n/);
  assert.match(record, /,stop,U=20\.0 V=0 T=4\.0,given S,right,Ann,\d+,[^\r\n]*,no\r\n$/);
  // The button hands the record to the browser as a file.
  await page.evaluate(() => {
    const made = URL.createObjectURL;
    URL.createObjectURL = (blob) => { window.savedRecord = blob; return made(blob); };
  });
  await page.click('#save-record');
  await page.waitForFunction(() => window.savedRecord, { timeout: 20000 });
  assert.equal(await page.evaluate(() => window.savedRecord.text()), record);
  // The record is kept in the browser: a reload finds it in the working folder, and the name
  // with it, to be offered at the next session.
  await open();
  await waitForText('Press SPACEBAR to proceed');
  assert.equal(await page.evaluate(() => torvaTest.readFile('PRACTICE.CSV')), record);
  assert.equal(await page.evaluate(() => torvaTest.readFile('STUDENT.TXT')), 'Ann\r\n');
});

test('a teacher sums up the records picked on the page: the tables, the lines passed over, the CSV', async () => {
  await open();
  await waitForText('Press SPACEBAR to proceed');
  const header = 'date,question,numbers,second tries,verdict,name,seed,answers,hints,graph answers,left with Esc\r\n';
  const ann = path.join(scratch, 'ann.csv');
  const old = path.join(scratch, 'old.csv');
  // The tutor's code page 437: Zoë's e with two dots is 89h.
  fs.writeFileSync(ann, Buffer.concat([Buffer.from(`${header}2027-01-04 09:00,stop,U=20.0 V=0 T=4.0,,right,Zo`, 'latin1'),
    Buffer.from([0x89]), Buffer.from(',7,-5.00,1,,no\r\n', 'latin1')]));
  fs.writeFileSync(old, 'date,question,numbers,second tries,verdict\r\n2026-12-22 12:10,drop,U=0 A=9.80 T=2.0,given U,wrong sign\r\ncut\r\n');
  const input = await page.$('#summary-files');
  await input.uploadFile(ann, old);
  await page.waitForSelector('#summary-table:not([hidden])', { timeout: 20000 });
  assert.equal(await page.$eval('#summary-table', (e) => e.textContent),
    'Student             Worked  Right first time  Hints  Left with Esc  Commonest slips\n' +
    'Zo\u00eb                      1                 1      1              0\n' +
    '(no name: old.csv)       1                 0      0              0  given U (1); wrong sign (1)\n' +
    'All                      2                 1      1              0  given U (1); wrong sign (1)\n' +
    '\n' +
    'Question  Worked  Right first time  Hints  Left with Esc  Commonest slips\n' +
    'drop           1                 0      0              0  given U (1); wrong sign (1)\n' +
    'stop           1                 1      1              0\n');
  assert.equal(await page.$eval('#summary-notes', (e) => e.textContent), 'old.csv, line 3: not a line of a practice record, passed over');
  await page.evaluate(() => {
    const made = URL.createObjectURL;
    URL.createObjectURL = (blob) => { window.savedSummary = blob; return made(blob); };
  });
  await page.click('#summary-csv');
  await page.waitForFunction(() => window.savedSummary, { timeout: 20000 });
  assert.equal(await page.evaluate(() => window.savedSummary.text()),
    'table,name,worked,right first time,hints,left with Esc,commonest slips\r\n' +
    'student,Zo\u00eb,1,1,1,0,\r\n' +
    'student,(no name: old.csv),1,0,0,0,given U (1); wrong sign (1)\r\n' +
    'question,drop,1,0,0,0,given U (1); wrong sign (1)\r\n' +
    'question,stop,1,1,1,0,\r\n');
  // The tutor went on as it stood: the section's files and buttons took no key of its.
  assert.match(await screen(), /Press SPACEBAR to proceed/);
});

test('the mute switch silences the tone, is kept, and a click on it leaves the keys to the tutor', async () => {
  await open();
  await page.click('#mute');
  // Space after the click goes on in the tutor; it does not switch Mute back.
  await type('Space Space Enter N 2 N N N Y "5" Enter N');
  await waitForText('insufficient/incorrect');
  assert.equal(await page.$eval('#mute', (e) => e.checked), true, 'Space left Mute alone');
  assert.ok((await page.evaluate(() => torvaTest.tones())).includes(100), 'the program asked for the tone');
  assert.deepEqual(await page.evaluate(() => torvaTest.played()), [], 'no oscillator started');
  await open();
  assert.equal(await page.$eval('#mute', (e) => e.checked), true, 'kept across the reload');
  await page.click('#mute');
  await open();
  assert.equal(await page.$eval('#mute', (e) => e.checked), false);
});

test('any run of keys leaves the page working: the program waits for a key or has ended', async () => {
  const errors = [];
  const onError = (error) => errors.push(error.message);
  page.on('pageerror', onError);
  await open();
  const keys = ['F1', 'F2', 'F3', 'F4', 'F5', 'F10', 'Escape', 'Enter', ' ', 'Backspace', 'ArrowUp',
                'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown', 'Insert',
                'Delete', 'y', 'n', 'Y', 'N', '1', '2', '3', '5', '0', '.', 'E', '-', 'a', 'q', ';'];
  let seed = 12345;
  const next = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed; };
  let ends = 0;
  for (let i = 0; i < 400; ++i) {
    await page.keyboard.press(keys[next() % keys.length]);
    await page.waitForFunction(() => torvaTest.ready() || torvaTest.running() === null, { timeout: 20000 });
    if (await page.evaluate(() => torvaTest.running() === null)) {
      ++ends;
      assert.equal(await page.$eval('#output', (e) => e.hidden), true, 'no run-time error');
      await page.click('#start-again');
      await ready();
    }
  }
  page.off('pageerror', onError);
  assert.deepEqual(errors, []);
  assert.ok(ends >= 1, 'the run reached the end at least once');
});

test('the setup button asks first, runs setup in place, and its new answer is kept', async () => {
  await open();
  await type('Space');
  const standing = await screen();
  await page.click('#setup-again');
  await page.waitForSelector('#setup-dialog[open]');
  await page.click('#setup-no');
  assert.equal(await page.$eval('#setup-dialog', (e) => e.open), false);
  assert.equal(await screen(), standing, 'cancelled: the problem in hand stands');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the keys are the tutor\'s again');
  // Esc in the dialog closes it and no more: the tutor does not see it.
  await page.click('#setup-again');
  await page.waitForSelector('#setup-dialog[open]');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.getElementById('setup-dialog').open);
  await ready();
  assert.equal(await screen(), standing, 'Esc in the dialog stayed the dialog\'s');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  const navigations = [];
  page.on('framenavigated', (frame) => navigations.push(frame.url()));
  await page.click('#setup-again');
  await page.waitForSelector('#setup-dialog[open]');
  await page.click('#setup-yes');
  await waitForText('Do you have a graphics');
  assert.deepEqual(navigations, [], 'no reload');
  assert.equal((await page.evaluate(() => torvaTest.readFile('ScreenNo.TXT'))).trim(), '4', 'the old answer stands until a new one is given');
  await pressKey('n');
  await waitForText('Press SPACEBAR to proceed');
  assert.equal((await page.evaluate(() => torvaTest.readFile('ScreenNo.TXT'))).trim(), '0');
  await open();
  await waitForText('Press SPACEBAR to proceed');
  assert.equal((await page.evaluate(() => torvaTest.readFile('ScreenNo.TXT'))).trim(), '0');
});
