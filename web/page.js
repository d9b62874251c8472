// The page around the WebAssembly module: puts the rendered screen on the canvas, forwards key
// events, plays the PC speaker's tones, keeps the working folder in IndexedDB, and runs setup
// (first visit) and the tutor.
'use strict';

(() => {
  const TUTOR = 0;
  const SETUP = 1;
  const FOLDER = '/torva';
  const SCREEN_FILE = 'ScreenNo.TXT';
  const SEED_FILES = ['TORVA.HLP', 'TORVA.DEF', 'TORVA.DER', 'TORVA.EQN', 'TORVA.PRQ', 'SMALL.FNT'];
  const RECORD_FILE = 'PRACTICE.CSV';

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const screenText = document.getElementById('screen-text');
  const statusLine = document.getElementById('status');
  const output = document.getElementById('output');
  const startAgain = document.getElementById('start-again');
  const setupAgain = document.getElementById('setup-again');
  const mute = document.getElementById('mute');
  const saveRecord = document.getElementById('save-record');

  let M = null;
  let running = null;  // TUTOR or SETUP while a program runs
  let shownText = '';
  // For the test hook and the benchmarks: when the last key arrived, and how long (in
  // milliseconds and in animation frames, 1 being the first frame after the key) until the
  // canvas showed its effect; when the first complete screen (the one standing at the first
  // key wait) reached the canvas, in milliseconds since the navigation started.
  const timing = { keyAt: null, framesSinceKey: 0, keyToFrame: [], firstWait: false, firstScreenAt: null };

  // ---- The PC speaker: one square wave, started after the first key or touch.
  let audio = null;
  let oscillator = null;
  let toneHz = 0;
  const played = [];  // the frequencies an oscillator started at, for the tests
  function wakeAudio() {
    if (audio) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    if (toneHz) startTone(toneHz);
  }
  function startTone(hz) {
    stopTone();
    if (!audio || mute.checked) return;
    oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = hz;
    gain.gain.value = 0.08;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    played.push(hz);
  }
  function stopTone() {
    if (oscillator) {
      oscillator.stop();
      oscillator.disconnect();
      oscillator = null;
    }
  }
  const toneLog = [];
  function onTone(hz) {
    toneLog.push(hz);
    toneHz = hz;
    if (hz > 0) startTone(hz); else stopTone();
  }
  mute.addEventListener('change', () => { if (mute.checked) stopTone(); else if (toneHz) startTone(toneHz); });

  // ---- Keys.
  function resumeKeyWait() {
    const wake = M.torvaKeyWaiter;
    if (!wake) return;
    M.torvaKeyWaiter = null;
    wake();
  }
  function cString(text) {
    const size = M.lengthBytesUTF8(text) + 1;
    const at = M._malloc(size);
    M.stringToUTF8(text, at, size);
    return at;
  }
  function sendKey(key, code, modifiers) {
    if (!M || running === null) return false;
    // Called directly, not through ccall: a ccall while the program is suspended would take
    // over the promise of the running program's own ccall.
    const keyText = cString(key);
    const codeText = cString(code);
    const taken = M._torva_key(keyText, codeText, modifiers);
    M._free(keyText);
    M._free(codeText);
    if (taken) {
      timing.keyAt = performance.now();
      timing.framesSinceKey = 0;
      resumeKeyWait();
    }
    return taken !== 0;
  }
  document.addEventListener('keydown', (event) => {
    wakeAudio();
    // Tab stays the browser's, so that the keyboard reaches the page's controls; so do Enter
    // and Space on a focused control.
    if (event.key === 'Tab' || event.isComposing) return;
    const onControl = event.target instanceof HTMLElement && event.target.closest('button, input, a');
    if (onControl && (event.key === 'Enter' || event.key === ' ')) return;
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                      (event.metaKey ? 8 : 0);
    if (sendKey(event.key, event.code, modifiers)) event.preventDefault();
  });
  for (const button of document.querySelectorAll('#keys button')) {
    button.addEventListener('click', () => {
      wakeAudio();
      sendKey(button.dataset.key, '', 0);
      canvas.focus({ preventScroll: true });
    });
  }
  canvas.addEventListener('pointerdown', () => { wakeAudio(); canvas.focus({ preventScroll: true }); });

  // ---- The screen: the module renders, the page puts the pixels on the canvas at a whole
  // scale that fits the window.
  // The largest whole number of device pixels a pixel that fits the window (at least 1).
  function fitScale(width, height) {
    const ratio = window.devicePixelRatio || 1;
    const room = Math.max(1, Math.floor(Math.min((window.innerWidth - 16) * ratio / width,
                                                 (window.innerHeight - 160) * ratio / height)));
    canvas.style.width = `${(width * room) / ratio}px`;
    canvas.style.height = `${(height * room) / ratio}px`;
  }
  let lastWidth = 0;
  let lastHeight = 0;
  function drawFrame(now) {
    requestAnimationFrame(drawFrame);
    if (!M) return;
    if (timing.keyAt !== null) ++timing.framesSinceKey;
    const pixels = M._torva_frame(now);
    const width = M._torva_frame_width();
    const height = M._torva_frame_height();
    if (pixels && width > 0 && height > 0) {
      if (width !== lastWidth || height !== lastHeight) {
        canvas.width = width;
        canvas.height = height;
        lastWidth = width;
        lastHeight = height;
        fitScale(width, height);
      }
      const bytes = new Uint8ClampedArray(M.HEAPU8.buffer, pixels, width * height * 4);
      context.putImageData(new ImageData(bytes, width, height), 0, 0);
      if (timing.keyAt !== null) {
        timing.keyToFrame.push({ ms: performance.now() - timing.keyAt, frames: timing.framesSinceKey });
        timing.keyAt = null;
      }
      updateText();
    }
    // The canvas now shows what stood at the program's first key wait.
    if (timing.firstWait && timing.firstScreenAt === null) timing.firstScreenAt = performance.now();
  }
  window.addEventListener('resize', () => { if (lastWidth) fitScale(lastWidth, lastHeight); });

  function updateText() {
    const text = M._torva_graphics_mode()
      ? `A graphics screen with these words:\n${M.UTF8ToString(M._torva_graphics_texts())}`
      : M.UTF8ToString(M._torva_screen_text()).replace(/ +$/gm, '');
    if (text !== shownText) {
      shownText = text;
      screenText.textContent = text;
    }
  }

  // ---- The working folder, kept in IndexedDB.
  function sync(populate) {
    return new Promise((resolve) => M.FS.syncfs(populate, (error) => {
      if (error) console.warn('IndexedDB sync failed', error);
      resolve();
    }));
  }
  function findFile(name) {
    const wanted = name.toLowerCase();
    return M.FS.readdir(FOLDER).find((entry) => entry.toLowerCase() === wanted);
  }
  async function fetchBytes(path) {
    const response = await fetch(path);
    if (!response.ok) throw new Error(`${path}: ${response.status} ${response.statusText}`);
    return new Uint8Array(await response.arrayBuffer());
  }

  // The entries read from IndexedDB at the start, put back into the working folder with their
  // times, as IDBFS's own populating sync does.
  function restoreFolder(entries) {
    entries.sort((a, b) => a.path.length - b.path.length);
    for (const { path, entry } of entries) {
      if (!path.startsWith(`${FOLDER}/`) || !entry || !entry.timestamp) continue;
      if (M.FS.isDir(entry.mode)) {
        try { M.FS.mkdir(path, entry.mode); } catch (e) { /* already there */ }
      } else if (M.FS.isFile(entry.mode) && entry.contents) {
        M.FS.writeFile(path, entry.contents, { canOwn: true });
        M.FS.chmod(path, entry.mode);
      } else {
        continue;
      }
      M.FS.utime(path, entry.timestamp, entry.timestamp);
    }
  }

  // ---- Programs.
  async function run(program) {
    running = program;
    output.hidden = true;
    startAgain.hidden = true;
    statusLine.textContent = program === SETUP ? 'Setup is running.' : '';
    const code = await M.ccall('torva_start', 'number', ['number'], [program], { async: true });
    running = null;
    stopTone();
    toneHz = 0;
    await sync(false);
    const report = M.UTF8ToString(M._torva_output()).trim();
    if (report) {
      output.textContent = report;
      output.hidden = false;
    }
    return code;
  }
  async function session(startWithSetup) {
    if (startWithSetup || !findFile(SCREEN_FILE)) {
      const code = await run(SETUP);
      if (code !== 0) return finished(`Setup ended with exit code ${code}.`);
    }
    const code = await run(TUTOR);
    finished(code === 0 ? 'The tutor has ended.' : `The tutor ended with exit code ${code}.`);
  }
  function finished(message) {
    statusLine.textContent = message;
    startAgain.hidden = false;
    startAgain.focus();
  }
  startAgain.addEventListener('click', () => { canvas.focus(); session(false); });
  // The practice record, kept in the working folder (IndexedDB), saved as a file of the
  // visitor's downloads.
  saveRecord.addEventListener('click', async () => {
    const file = M && findFile(RECORD_FILE);
    if (!file) {
      statusLine.textContent = 'No practice question has been worked yet.';
      return;
    }
    await sync(false);
    const bytes = M.FS.readFile(`${FOLDER}/${file}`);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'text/csv' }));
    link.download = RECORD_FILE;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    canvas.focus({ preventScroll: true });
  });
  setupAgain.addEventListener('click', async () => {
    // A program that waits for a key cannot be taken off the stack: the screen file goes and
    // the page starts afresh, which runs setup first.
    const file = M && findFile(SCREEN_FILE);
    if (file) M.FS.unlink(`${FOLDER}/${file}`);
    if (M) await sync(false);
    location.reload();
  });

  // ---- Start.
  async function start() {
    statusLine.textContent = 'Loading...';
    const font = fetchBytes('vga8x16.psf');
    const early = window.torvaEarly || {};
    const seeds = SEED_FILES.map(async (name, i) => {
      const bytes = early.seeds && await early.seeds[i];
      return bytes ? new Uint8Array(bytes) : fetchBytes(`data/${name}`);
    });
    const compiled = early.wasm ? await early.wasm : null;
    M = await createTorva({
      onTone,
      onWaitKey: () => { timing.firstWait = true; },
      printErr: (text) => console.warn(text),
      // The module compiled while the scripts loaded, where the browser could.
      instantiateWasm: compiled ? (imports, receive) => {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance));
        return {};
      } : undefined,
    });
    performance.mark('torva-module');
    M.FS.mkdir(FOLDER);
    M.FS.mount(M.IDBFS, {}, FOLDER);
    const kept = early.folder ? await early.folder : null;
    if (kept) restoreFolder(kept); else await sync(true);
    performance.mark('torva-folder');
    const fontBytes = await font;
    const at = M._malloc(fontBytes.length);
    M.HEAPU8.set(fontBytes, at);
    const fontTaken = M._torva_load_font(at, fontBytes.length);
    M._free(at);
    if (!fontTaken) throw new Error('vga8x16.psf is not an 8 x 16 console font');
    const texts = await Promise.all(seeds);
    SEED_FILES.forEach((name, i) => {
      const old = findFile(name);
      if (old && old !== name) M.FS.unlink(`${FOLDER}/${old}`);
      M.FS.writeFile(`${FOLDER}/${name}`, texts[i]);
    });
    M.FS.chdir(FOLDER);
    performance.mark('torva-seeded');
    statusLine.textContent = '';
    canvas.focus({ preventScroll: true });
    requestAnimationFrame(drawFrame);
    await session(false);
  }

  // What the end-to-end tests and the benchmarks read.
  window.torvaTest = {
    running: () => running,
    ready: () => M !== null && running !== null && M.torvaKeyWaiter != null,
    graphics: () => (M && M._torva_graphics_mode()) === 1,
    rows: () => M.UTF8ToString(M._torva_screen_text()).split('\n').slice(0, 25),
    cursor: () => { const c = M._torva_cursor(); return { column: c >> 8, row: c & 255 }; },
    canvas: () => {
      const image = context.getImageData(0, 0, canvas.width, canvas.height);
      return { width: image.width, height: image.height, rgba: Array.from(image.data) };
    },
    cells: () => Array.from(M.HEAPU8.subarray(M._torva_screen_cells(), M._torva_screen_cells() + 4000)),
    framebuffer: () => {
      const width = M._torva_frame_width();
      const height = M._torva_frame_height();
      const at = M._torva_framebuffer_pixels();
      return { width, height, pixels: Array.from(M.HEAPU8.subarray(at, at + width * height)) };
    },
    files: () => M.FS.readdir(FOLDER).filter((name) => name !== '.' && name !== '..'),
    readFile: (name) => M.FS.readFile(`${FOLDER}/${findFile(name)}`, { encoding: 'utf8' }),
    writeFile: (name, text) => { M.FS.writeFile(`${FOLDER}/${findFile(name) || name}`, text); return sync(false); },
    tones: () => toneLog.slice(),
    played: () => played.slice(),
    timing,
  };

  start().catch((error) => {
    output.textContent = `The tutor could not start: ${error.message}`;
    output.hidden = false;
    statusLine.textContent = '';
    console.error(error);
  });
})();
