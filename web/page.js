// The page around the WebAssembly module: puts the rendered screen on the canvas at the size
// the window allows, forwards key events and the on-screen keys, keeps a text copy of the screen
// for screen readers, plays the PC speaker's tones, keeps setup's answer in IndexedDB, and runs
// setup (first visit, or on request) and the tutor.
'use strict';

{
const torvaPage = () => {
  const TUTOR = 0;
  const SETUP = 1;
  const FOLDER = '/torva';
  const SCREEN_FILE = 'ScreenNo.TXT';
  const SCREEN_PATH = `${FOLDER}/${SCREEN_FILE}`;
  const SEED_FILES = ['TORVA.HLP', 'TORVA.DEF', 'TORVA.DER', 'TORVA.EQN', 'TORVA.PRQ', 'SMALL.FNT'];
  const STORE = { name: '/torva', objects: 'FILE_DATA' };
  const RECORD_FILE = 'PRACTICE.CSV';

  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const statusLine = $('status');
  const notice = $('notice');
  const output = $('output');
  const startAgain = $('start-again');
  const setupAgain = $('setup-again');
  const setupDialog = $('setup-dialog');
  const mute = $('mute');
  const contrast = $('contrast');
  const softKeys = $('soft-keys');
  const saveRecord = $('save-record');

  let M = null;
  const early = window.torvaEarly || {};
  // The module suspends with JSPI (the engine's stack switching), else with Asyncify; the head
  // chose which module to load.
  const jspi = early.jspi === true;
  let running = null;  // TUTOR or SETUP while a program runs
  let setupRequested = false;  // the running program is being ended for setup
  // For the test hook and the benchmarks: when the last key arrived, and how long (in
  // milliseconds and in animation frames, 1 being the first frame after the key) until the
  // canvas showed its effect; when the first complete screen (the one standing at the first
  // key wait) reached the canvas, in milliseconds since the navigation started, and from what:
  // the program's own frame, or the kept picture of it (index.html) when the program's frame
  // proved the same; when the program's own frame reached it.
  const timing = { keyAt: null, framesSinceKey: 0, keyToFrame: [], firstWait: false, firstScreenAt: null,
                   firstScreenFrom: null, programScreenAt: null };

  // ---- Switches kept across visits.
  const kept = {
    get: (name) => { try { return localStorage.getItem(`torva.${name}`); } catch (e) { return null; } },
    set: (name, value) => { try { localStorage.setItem(`torva.${name}`, value); } catch (e) { /* not kept */ } },
    drop: (name) => { try { localStorage.removeItem(`torva.${name}`); } catch (e) { /* none kept */ } },
  };
  mute.checked = kept.get('mute') === '1';
  contrast.checked = kept.get('contrast') === '1';

  function say(text) {
    notice.textContent = text;
    notice.hidden = !text;
  }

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
  mute.addEventListener('change', () => {
    kept.set('mute', mute.checked ? '1' : '0');
    if (mute.checked) stopTone(); else if (toneHz) startTone(toneHz);
  });
  contrast.addEventListener('change', () => {
    kept.set('contrast', contrast.checked ? '1' : '0');
    if (M) M._torva_set_high_contrast(contrast.checked ? 1 : 0);
  });

  // ---- Keys. They go to the tutor wherever the focus is, except on a page control the
  // student moved to on purpose (with Tab; a click gives the keys back to the canvas), where
  // Enter and Space work that control, and in the setup dialog.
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
  // Until the first program stands at its first key wait, the keys wait for it (the screen may
  // be standing already: the kept picture).
  let starting = true;
  const pendingKeys = early.keys || [];
  if (early.takeKeys) document.removeEventListener('keydown', early.takeKeys);
  function sendKey(key, code, modifiers) {
    if (starting) {
      pendingKeys.push({ key, code, modifiers });
      return true;
    }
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
  function giveKeysBack() {
    if (document.activeElement !== softKeys) canvas.focus({ preventScroll: true });
  }
  document.addEventListener('keydown', (event) => {
    wakeAudio();
    if (event.isComposing || event.defaultPrevented) return;
    const target = event.target instanceof Element ? event.target : null;
    if (target && target.closest('dialog, #class-summary')) return;
    const control = target && target.closest('button, input:not(#soft-keys), a, label');
    if (control) {
      const isButton = control.matches('button, a');
      if (event.key === ' ' || (event.key === 'Enter' && isButton)) return;
    }
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                      (event.metaKey ? 8 : 0);
    // The browser's own shortcuts are not held for a program that has not started.
    if (starting && (modifiers & ~1 || event.key === 'Tab')) return;
    if (sendKey(event.key, event.code, modifiers)) event.preventDefault();
  });
  // A pointer's click on a control: the keys go back to the tutor (a click made with the
  // keyboard has no pointer, and leaves the focus where the student put it).
  document.addEventListener('click', (event) => {
    const control = event.target instanceof Element && event.target.closest('#controls button, #controls input, #controls label');
    if (control && event.detail > 0) giveKeysBack();
  });
  // A press on the on-screen keys leaves the focus where it was (the device keyboard stays up).
  for (const button of document.querySelectorAll('#keys button')) {
    button.addEventListener('mousedown', (event) => event.preventDefault());
  }
  for (const button of document.querySelectorAll('#keys button[data-key]')) {
    button.addEventListener('click', () => {
      wakeAudio();
      sendKey(button.dataset.key, '', 0);
      giveKeysBack();
    });
  }
  canvas.addEventListener('pointerdown', () => { wakeAudio(); canvas.focus({ preventScroll: true }); });

  // The device's own keyboard (a phone's soft keyboard) through a text input that stays empty:
  // what it inserts goes to the tutor as typed keys.
  $('keyboard').addEventListener('click', () => {
    wakeAudio();
    if (document.activeElement === softKeys) {
      softKeys.blur();
      canvas.focus({ preventScroll: true });
    } else {
      softKeys.focus({ preventScroll: true });
    }
  });
  softKeys.addEventListener('beforeinput', (event) => {
    event.preventDefault();
    if (event.inputType === 'insertText' || event.inputType === 'insertReplacementText') {
      for (const ch of event.data || '') sendKey(ch, '', 0);
    } else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      sendKey('Enter', 'Enter', 0);
    } else if (event.inputType.startsWith('delete')) {
      sendKey('Backspace', 'Backspace', 0);
    }
  });
  softKeys.addEventListener('input', () => { softKeys.value = ''; });

  // ---- The screen: the module renders, the page puts the pixels on the canvas, in the box the
  // page's layout (in index.html, run before the first paint) sized for the window.
  const { layout, fitCanvas, zoomTo } = window.torvaLayout;
  const zoom = $('zoom');
  zoom.checked = kept.get('zoom') === '1';
  // With Zoom on, the box shows the top window as large as it fits (a phone's cells are small).
  function followZoom() {
    if (!zoom.checked || !M || M._torva_graphics_mode()) {
      zoomTo(null);
      return;
    }
    const list = M._torva_windows() >> 2;
    const count = M.HEAP32[list];
    if (!count) {
      zoomTo(null);
      return;
    }
    const [left, top, right, bottom] = M.HEAP32.subarray(list + 1 + (count - 1) * 4, list + 5 + (count - 1) * 4);
    zoomTo({ x: (left - 1) * 8, y: (top - 1) * 16, width: (right - left + 1) * 8, height: (bottom - top + 1) * 16 });
  }
  zoom.addEventListener('change', () => {
    kept.set('zoom', zoom.checked ? '1' : '0');
    followZoom();
  });
  // The device keyboard takes the lower part of the window: the screen is fitted to what is left
  // and kept in view.
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', () => {
      layout();
      if (document.activeElement === softKeys) box.scrollIntoView({ block: 'nearest' });
    });
  }
  const box = $('screen-box');

  let lastWidth = 0;
  let lastHeight = 0;
  let lastPixels = 0;  // where the module keeps the frame the canvas shows
  let framesPut = 0;  // frames put on the canvas so far
  let waitToTell = false;  // the program waits for a key, and the copy has not caught up
  let copyDue = false;
  // The copy is brought in step (and what changed said at a wait) after the canvas has its
  // pixels, in a task of its own: the screen is not held back by it.
  function catchUpCopy() {
    if (copyDue) return;
    copyDue = true;
    setTimeout(() => {
      copyDue = false;
      const waiting = waitToTell;
      waitToTell = false;
      copy.update(waiting);
    }, 0);
  }
  // Puts the screen as it stands on the canvas, when it changed.
  function paint(now) {
    const pixels = M._torva_frame(now);
    const width = M._torva_frame_width();
    const height = M._torva_frame_height();
    if (pixels && width > 0 && height > 0) {
      if (width !== lastWidth || height !== lastHeight) {
        canvas.width = width;
        canvas.height = height;
        lastWidth = width;
        lastHeight = height;
        fitCanvas();
      }
      followZoom();
      lastPixels = pixels;
      ++framesPut;
      const bytes = new Uint8ClampedArray(M.HEAPU8.buffer, pixels, width * height * 4);
      context.putImageData(new ImageData(bytes, width, height), 0, 0);
      if (timing.keyAt !== null) {
        timing.keyToFrame.push({ ms: performance.now() - timing.keyAt, frames: timing.framesSinceKey });
        timing.keyAt = null;
      }
      catchUpCopy();
    }
    // The canvas now shows what stood at the program's first key wait: the program's frame,
    // which the kept picture showed already if their pixels are the same.
    if (timing.firstWait && timing.firstScreenAt === null) {
      const at = performance.now();
      timing.programScreenAt = at;
      performance.mark('torva-program-screen');
      const picture = early.picture;
      if (picture && picture.at !== null && !picture.dropped && picture.hash === frameHash()) {
        timing.firstScreenAt = picture.at;
        timing.firstScreenFrom = 'kept picture';
        performance.mark('torva-first-screen', { startTime: picture.at });
      } else {
        timing.firstScreenAt = at;
        timing.firstScreenFrom = 'program';
        performance.mark('torva-first-screen');
      }
      // A picture still being decoded is not drawn over the program's frame.
      if (picture) picture.dropped = true;
      setTimeout(keepOffline, 0);
    }
  }
  // A digest of the frame the canvas shows (its size and every pixel), worked out once a frame.
  let hashed = { frame: -1, hash: '' };
  function frameHash() {
    if (hashed.frame === framesPut) return hashed.hash;
    const words = new Int32Array(M.HEAPU8.buffer, lastPixels, lastWidth * lastHeight);
    let a = 0x811c9dc5 | 0;
    let b = 0x2545f491 | 0;
    for (let i = 0; i < words.length; ++i) {
      a = Math.imul(a ^ words[i], 16777619);
      b = Math.imul(b ^ (words[i] + i), 0x5bd1e995);
      b ^= b >>> 13;
    }
    hashed = { frame: framesPut, hash: `${lastWidth}x${lastHeight}:${(a >>> 0).toString(16)}:${(b >>> 0).toString(16)}` };
    return hashed.hash;
  }
  // The tutor's first screen of this page's first run, kept for the next visit's page to show
  // at once (index.html): with the day and the build that drew it, the switches it was drawn
  // with and the digest of its pixels. Not kept (and an older one forgotten) while Zoom is on
  // (the picture is the whole screen), in graphics, or past 16 colours.
  let pictureDue = true;
  function keepPicture() {
    pictureDue = false;
    if (zoom.checked || M._torva_graphics_mode() || !lastPixels) {
      forgetPicture();
      return;
    }
    const hash = frameHash();
    if (timing.firstScreenFrom === 'kept picture' && early.picture.hash === hash) return;
    // The pixels as runs of one colour (index.html draws them): each run one character, its
    // colour's place in the palette (16 colours at most) in the low four bits, its length less
    // one (up to 2048) above them, from 100h (clear of the surrogates).
    const words = new Uint32Array(M.HEAPU8.buffer, lastPixels, lastWidth * lastHeight);
    const palette = [];
    const runs = [];
    for (let at = 0; at < words.length;) {
      const colour = words[at];
      let end = at + 1;
      while (end < words.length && end - at < 2048 && words[end] === colour) ++end;
      let index = palette.indexOf(colour);
      if (index < 0) {
        if (palette.length === 16) {
          forgetPicture();
          return;
        }
        index = palette.push(colour) - 1;
      }
      runs.push(String.fromCharCode(0x100 + ((end - at - 1) << 4) + index));
      at = end;
    }
    kept.set('firstScreen', JSON.stringify({
      build: early.build, day: new Date().toDateString(), contrast: contrast.checked,
      width: lastWidth, height: lastHeight, hash, palette, runs: runs.join(''),
    }));
  }
  function forgetPicture() {
    kept.drop('firstScreen');
  }
  // Every frame: the blink, and what the program draws between its waits (pauses, tones).
  function drawFrame(now) {
    requestAnimationFrame(drawFrame);
    if (!M) return;
    // The kept picture stands until the program's first key wait.
    if (!timing.firstWait && early.picture && !early.picture.dropped) return;
    if (timing.keyAt !== null) ++timing.framesSinceKey;
    paint(now);
  }
  // At a key wait the screen is put on the canvas at once, not at the next frame. Called while
  // the WebAssembly stack unwinds into its suspend, so the drawing waits for the unwinding's end.
  function onWaitKey() {
    timing.firstWait = true;
    waitToTell = true;
    queueMicrotask(() => {
      if (M.torvaKeyWaiter) paint(performance.now());
      if (pictureDue && running === TUTOR && M.torvaKeyWaiter) keepPicture();
      if (starting) {
        starting = false;
        for (const key of pendingKeys.splice(0)) sendKey(key.key, key.code, key.modifiers);
      }
      catchUpCopy();
      keepRecord();
      keepName();
      followPlan();
    });
  }
  // The Practice key is live only where P starts practice: the plan of action, whose last line
  // offers it, waiting for a key with no other window over it (elsewhere P is a typed letter,
  // or the Down arrow's second code in a menu).
  const practiceKey = $('practice');
  function followPlan() {
    const rows = M.UTF8ToString(M._torva_screen_text()).split('\n');
    const onPlan = running === TUTOR && M._torva_line_input() === 0 && M._torva_graphics_mode() === 0 &&
      M.HEAP32[M._torva_windows() >> 2] === 1 && rows.some((row) => row.includes('PLAN OF ACTION')) &&
      rows.some((row) => /\bP: practice\b/.test(row));
    practiceKey.disabled = !onPlan;
  }

  // ---- The text copy for screen readers. The screen is read as blocks: each open window's
  // visible inside, and the backdrop around them, without their frames; a window whose text
  // stands in columns (a list beside a verdict) gives a block per column. The top window is a
  // region of its own with its heading and its highlighted entry marked, then the line at the
  // cursor, then every block in reading order. At each key wait what changed in any block is
  // announced, in reading order.
  const copy = (() => {
    const windowRegion = $('copy-window');
    const windowHeading = $('copy-window-heading');
    const windowText = $('copy-window-text');
    const cursorLine = $('copy-cursor');
    const screenText = $('screen-text');
    const announcer = $('announce');
    const HIGHLIGHT = 4;  // the menus' bar: red behind the entry
    const GUTTER = 3;  // blank columns that part two columns of text
    // Box-drawing characters: frames, never read.
    const isFrame = (ch) => ch >= '\u2500' && ch <= '\u257f';
    // The screen's way of writing a power of ten, 10~² (a tilde before the superscript two),
    // read as the superscripts it stands for.
    const spoken = (line) => line.replace(/~²/g, '⁻²');
    let said = null;  // what stood at the last announcement
    let shown = null;
    // What each block showed at the announcements so far: its cells' characters by position,
    // kept while the block's window is open (covered cells keep theirs).
    let heard = new Map();

    // The screen as cells: rows of { ch, background }, the open windows (bottom first), the cursor.
    function readScreen() {
      const rows = M.UTF8ToString(M._torva_screen_text()).split('\n').slice(0, 25).map((row) => [...row]);
      const at = M._torva_screen_cells();
      const cells = M.HEAPU8.subarray(at, at + 4000);
      const grid = rows.map((row, r) => row.map((ch, c) => ({ ch, background: (cells[(r * 80 + c) * 2 + 1] >> 4) & 7 })));
      const list = M._torva_windows() >> 2;
      const count = M.HEAP32[list];
      const boxes = [];
      for (let i = 0; i < count; ++i) {
        const [left, top, right, bottom] = M.HEAP32.subarray(list + 1 + i * 4, list + 5 + i * 4);
        if (right >= left && bottom >= top) boxes.push({ left, top, right, bottom });
      }
      const cursor = M._torva_cursor();
      return { grid, boxes, cursor: { column: cursor >> 8, row: cursor & 255 } };
    }
    const cellAt = (grid, column, row) => (grid[row - 1] && grid[row - 1][column - 1]) || { ch: ' ', background: 0 };
    // The inside of a box: its frame left out when it has one.
    function inside(grid, b) {
      const framed = isFrame(cellAt(grid, b.left, b.top).ch) && isFrame(cellAt(grid, b.right, b.bottom).ch);
      return framed ? { left: b.left + 1, top: b.top + 1, right: b.right - 1, bottom: b.bottom - 1 } : b;
    }
    // The column ranges of an area's text: split at runs of blank columns with text on both
    // sides in more than one row.
    function columns(chars, area) {
      const width = area.right - area.left + 1;
      const blank = (i) => chars.every((row) => row[i] === ' ');
      const rowsWithText = (from, to) => chars.filter((row) => row.slice(from, to + 1).some((ch) => ch !== ' ')).length;
      const ranges = [];
      let from = 0;
      for (let i = 0; i < width;) {
        if (!blank(i)) { ++i; continue; }
        let end = i;
        while (end < width && blank(end)) ++end;
        if (end - i >= GUTTER && end < width && rowsWithText(from, i - 1) > 1 && rowsWithText(end, width - 1) > 1) {
          ranges.push([from, i - 1]);
          from = end;
        }
        i = end;
      }
      ranges.push([from, width - 1]);
      return ranges;
    }
    // A block's lines: the text of one column range, row by row, with its cells' places;
    // the indentation every line shares, and the blank lines above and below, dropped.
    function blockLines(chars, area, range) {
      const out = chars.map((row, i) => {
        const text = row.slice(range[0], range[1] + 1).join('').replace(/\s+$/, '');
        return { row: area.top + i, left: area.left + range[0], text };
      });
      const indent = Math.min(...out.filter((l) => l.text.trim()).map((l) => l.text.length - l.text.trimStart().length));
      if (Number.isFinite(indent)) for (const l of out) { l.text = l.text.slice(indent); l.left += indent; }
      while (out.length && !out[0].text.trim()) out.shift();
      while (out.length && !out[out.length - 1].text.trim()) out.pop();
      // One blank line at most between two lines of text.
      const kept = out.filter((l, i) => l.text.trim() || (i > 0 && out[i - 1].text.trim()));
      for (const l of kept) l.spoken = spoken(l.text);
      return kept;
    }
    // The heading of a block: a line over a line of dashes, else its first line.
    function heading(lines) {
      for (let i = 0; i + 1 < lines.length; ++i) {
        const title = lines[i].text.trim();
        const under = lines[i + 1].text.trim();
        const column = (l) => l.left + l.text.length - l.text.trimStart().length;
        if (title && /^-+$/.test(under) && under.length === title.length && column(lines[i]) === column(lines[i + 1])) {
          return spoken(title);
        }
      }
      return spoken((lines.find((l) => l.text.trim()) || { text: '' }).text.trim());
    }
    // The highlighted entry in an area: the run of cells on the menu bar's colour.
    function highlighted(grid, area, visible) {
      for (let row = area.top; row <= area.bottom; ++row) {
        let run = '';
        for (let column = area.left; column <= area.right + 1; ++column) {
          const cell = column <= area.right && visible(column, row) ? cellAt(grid, column, row) : null;
          if (cell && cell.background === HIGHLIGHT) {
            run += cell.ch;
          } else if (run.trim()) {
            return { row, text: spoken(run.trim()) };
          } else {
            run = '';
          }
        }
      }
      return null;
    }
    function snapshot() {
      if (M._torva_graphics_mode()) {
        const words = M.UTF8ToString(M._torva_graphics_texts()).split('\n').filter((l) => l.trim());
        return { graphics: true, words, key: words.join('\n') };
      }
      const { grid, boxes, cursor } = readScreen();
      // Which window each cell shows: the top one covering it (-1, the backdrop).
      const owner = Array.from({ length: 25 }, () => new Array(80).fill(-1));
      boxes.forEach((b, i) => {
        for (let row = Math.max(1, b.top); row <= Math.min(25, b.bottom); ++row) {
          for (let column = Math.max(1, b.left); column <= Math.min(80, b.right); ++column) owner[row - 1][column - 1] = i;
        }
      });
      const blocks = [];
      let top = null;
      let mark = null;
      for (let i = -1; i < boxes.length; ++i) {
        const area = i < 0 ? { left: 1, top: 1, right: 80, bottom: 25 } : inside(grid, boxes[i]);
        const visible = (column, row) => owner[row - 1] && owner[row - 1][column - 1] === i;
        const chars = [];
        for (let row = area.top; row <= area.bottom; ++row) {
          const line = [];
          for (let column = area.left; column <= area.right; ++column) {
            const ch = visible(column, row) ? cellAt(grid, column, row).ch : ' ';
            line.push(isFrame(ch) ? ' ' : ch);
          }
          chars.push(line);
        }
        const key = i < 0 ? 'backdrop' : `${i}:${boxes[i].left},${boxes[i].top},${boxes[i].right},${boxes[i].bottom}`;
        // The backdrop's rows are bars of their own (the title, the keys' legend): never columns.
        const ranges = i < 0 ? [[0, area.right - area.left]] : columns(chars, area);
        const parts = ranges.map((range) => blockLines(chars, area, range)).filter((l) => l.length);
        const all = parts.flat();
        const block = { key, lines: all, parts, heading: heading(all), window: i >= 0 };
        if (i === boxes.length - 1 && i >= 0) {
          top = block;
          mark = highlighted(grid, area, visible);
        }
        if (all.length) blocks.push(block);
        else if (block === top) blocks.push(block);
      }
      // Reading order: by the first row each block shows, then its column.
      const at = (b) => (b.lines.length ? [b.lines[0].row, b.lines[0].left] : [99, 0]);
      blocks.sort((a, b) => at(a)[0] - at(b)[0] || at(a)[1] - at(b)[1]);
      // The prompt and what is typed: the cursor's row, inside the top window when it is there;
      // in a menu, the highlighted entry (the cursor rests on the menu's last row).
      const lineInput = M._torva_line_input() === 1;
      let atCursor = '';
      if (mark && !lineInput) {
        atCursor = mark.text;
      } else if (cursor.row >= 1 && cursor.row <= 25 && cursor.column >= 1 && cursor.column <= 80) {
        const which = owner[cursor.row - 1][cursor.column - 1];
        const area = which < 0 ? { left: 1, right: 80 } : inside(grid, boxes[which]);
        for (let column = area.left; column <= area.right; ++column) {
          const ch = owner[cursor.row - 1][column - 1] === which ? cellAt(grid, column, cursor.row).ch : ' ';
          atCursor += isFrame(ch) ? ' ' : ch;
        }
        atCursor = spoken(atCursor.trim());
      }
      return {
        graphics: false, blocks, top, mark, atCursor, lineInput,
        open: ['backdrop', ...boxes.map((b, i) => `${i}:${b.left},${b.top},${b.right},${b.bottom}`)],
        heading: top ? top.heading : '',
        key: JSON.stringify([blocks.map((b) => [b.key, b.parts.map((p) => p.map((l) => l.text))]), mark, atCursor]),
      };
    }
    // Rows of a <pre> as one element each, changed in place.
    function showLines(pre, text, markText) {
      while (pre.children.length > text.length) pre.lastChild.remove();
      text.forEach((line, i) => {
        let row = pre.children[i];
        if (!row) {
          row = document.createElement('span');
          row.className = 'row';
          pre.append(row);
        }
        const content = `${line}\n`;
        const marked = markText && line.includes(markText) ? markText : null;
        if (row.dataset.text === content && (row.dataset.mark || null) === marked) return;
        row.dataset.text = content;
        if (marked) row.dataset.mark = marked; else delete row.dataset.mark;
        row.replaceChildren();
        if (marked) {
          const at = line.indexOf(marked);
          const entry = document.createElement('mark');
          entry.setAttribute('aria-current', 'true');
          entry.textContent = marked;
          row.append(line.slice(0, at), entry, `${line.slice(at + marked.length)}\n`);
        } else {
          row.textContent = content;
        }
      });
    }
    // The blocks under "The screen", one element each (a heading where the block has one, and
    // its lines), kept in place while their text stays.
    function showBlocks(list) {
      const wanted = list.map((b) => ({ id: b.key, heading: b.window ? b.heading : '', parts: b.parts.map((p) => p.map((l) => l.spoken)) }));
      while (screenText.children.length > wanted.length) screenText.lastChild.remove();
      wanted.forEach((w, i) => {
        let element = screenText.children[i];
        const content = JSON.stringify(w);
        if (element && element.dataset.content === content) return;
        if (!element) {
          element = document.createElement('div');
          element.className = 'copy-block';
          screenText.append(element);
        }
        element.dataset.content = content;
        element.replaceChildren();
        if (w.heading) {
          const h = document.createElement('h3');
          h.textContent = w.heading;
          element.append(h);
        }
        for (const part of w.parts) {
          const pre = document.createElement('pre');
          pre.textContent = part.map((l) => `${l}\n`).join('');
          element.append(pre);
        }
      });
    }
    function show(now) {
      if (now.graphics) {
        windowRegion.hidden = true;
        cursorLine.textContent = '';
        showBlocks([{ key: 'graphics', window: false, heading: '', parts: [['A graphics screen with these words:', ...now.words].map((text) => ({ spoken: text }))] }]);
        return;
      }
      windowRegion.hidden = !now.top;
      if (now.top) {
        windowHeading.textContent = now.top.heading || 'Window';
        const lines = now.top.parts.map((p) => p.map((l) => l.spoken)).reduce((a, p) => (a.length ? [...a, '', ...p] : p), []);
        showLines(windowText, lines, now.mark && now.mark.text);
      }
      const atCursor = now.atCursor ? `At the cursor: ${now.atCursor}` : '';
      if (cursorLine.textContent !== atCursor) cursorLine.textContent = atCursor;
      showBlocks(now.blocks.filter((b) => b !== now.top));
    }
    const words = (line) => line.replace(/\s+/g, ' ').trim();
    // A whole block in words: its heading first, dashes left out.
    function wholeBlock(block, mark) {
      const body = block.lines.map((l) => words(l.spoken)).filter((l) => l && l !== block.heading && !/^-+$/.test(l));
      if (!block.window) return body;
      const title = block.heading || 'a window';
      return [/[.!?:]$/.test(title) ? `Window: ${title}` : `Window: ${title}.`, ...body, ...(mark ? [`Highlighted: ${mark.text}.`] : [])];
    }
    // What changed since the last announcement, in words, block by block in reading order: a new
    // top window whole, and in every other block the lines with a character that changed.
    function news(before, now) {
      if (now.graphics) {
        const changed = before && before.graphics ? now.words.filter((w) => !before.words.includes(w)) : now.words;
        return before && before.graphics ? changed.join('. ') : `A graphics screen: ${changed.join('. ')}`;
      }
      const fresh = !before || before.graphics;
      const newTop = now.top && (fresh || !before.top || before.top.key !== now.top.key);
      const parts = [];
      for (const block of now.blocks) {
        if (block === now.top && newTop) {
          parts.push(...wholeBlock(block, now.mark));
          continue;
        }
        const old = heard.get(block.key) || new Map();
        const isTop = block === now.top;
        const movedMark = isTop && now.mark && (!before.mark || before.mark.text !== now.mark.text || before.mark.row !== now.mark.row);
        if (movedMark) parts.push(`Highlighted: ${now.mark.text}.`);
        for (const l of block.lines) {
          const changed = [...l.text].some((ch, i) => ch !== ' ' && old.get((l.row << 8) | (l.left + i)) !== ch);
          if (!changed) continue;
          const line = words(l.spoken);
          if (!line || /^-+$/.test(line)) continue;
          if (isTop && now.mark && l.row === now.mark.row && line.includes(now.mark.text)) continue;
          // The typed text echoes on the cursor's row; a screen reader speaks the keys already.
          if (now.lineInput && now.atCursor && words(now.atCursor).includes(line)) continue;
          parts.push(line);
        }
      }
      return parts.join(' ');
    }
    // Keeps what each block showed: covered cells keep what they showed before.
    function remember(now) {
      if (now.graphics) return;
      const next = new Map();
      // A window wholly covered keeps what it showed.
      for (const key of now.open) if (heard.has(key)) next.set(key, heard.get(key));
      for (const block of now.blocks) {
        const seen = new Map(heard.get(block.key) || []);
        for (const l of block.lines) [...l.text].forEach((ch, i) => seen.set((l.row << 8) | (l.left + i), ch));
        next.set(block.key, seen);
      }
      heard = next;
    }
    function announce(text) {
      if (!text) return;
      // Emptied first, so that the same words said twice are said again.
      announcer.textContent = '';
      setTimeout(() => { announcer.textContent = text; }, 30);
      announced.push(text);
    }
    const announced = [];
    return {
      // Brings the copy in step with the screen; at a key wait (`waiting`), says what changed.
      update(waiting) {
        if (!M) return;
        const now = snapshot();
        if (!shown || shown.key !== now.key) {
          show(now);
          shown = now;
        }
        if (waiting) {
          if (!said || said.key !== now.key) announce(news(said, now));
          remember(now);
          said = now;
        }
      },
      announced,
    };
  })();

  // ---- The store: setup's answer, the one file kept across visits, in IndexedDB under the
  // names Emscripten's IDBFS used (database "/torva", records keyed by path).
  function openStore(upgrade) {
    return new Promise((resolve, reject) => {
      const request = upgrade ? indexedDB.open(STORE.name, upgrade) : indexedDB.open(STORE.name);
      request.onupgradeneeded = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains(STORE.objects)) {
          db.createObjectStore(STORE.objects).createIndex('timestamp', 'timestamp', { unique: false });
        }
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('the store is held by another tab'));
    });
  }
  async function storeWrite(apply) {
    let db = await openStore();
    if (!db.objectStoreNames.contains(STORE.objects)) {
      const version = db.version + 1;
      db.close();
      db = await openStore(version);
    }
    await new Promise((resolve, reject) => {
      const transaction = db.transaction([STORE.objects], 'readwrite');
      apply(transaction.objectStore(STORE.objects));
      transaction.oncomplete = resolve;
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
    db.close();
  }
  // Keeps setup's answer, and tells the other tabs of this page (the later choice stands).
  const tabs = 'BroadcastChannel' in window ? new BroadcastChannel('torva') : null;
  async function keepScreenFile() {
    // The first screen the next visit shows may be another.
    forgetPicture();
    const bytes = M.FS.readFile(SCREEN_PATH);
    const stat = M.FS.stat(SCREEN_PATH);
    try {
      await storeWrite((store) => store.put({ timestamp: new Date(), mode: stat.mode, contents: bytes }, SCREEN_PATH));
    } catch (error) {
      say(`This browser did not keep setup's answer (${error.message || error}); setup asks again at the next visit.`);
    }
    if (tabs) tabs.postMessage({ screenFile: bytes });
  }
  // The practice record, kept whenever the tutor has written to it (looked at each key wait).
  // Every tab of this page works on its own copy of the working folder, so the lines this tab
  // added since it last met the store are merged into the stored record inside one transaction
  // (the store runs such transactions one after another): no tab's line is lost, whatever the
  // order, and the working folder then holds every tab's lines.
  const latin1 = (bytes) => new TextDecoder('latin1').decode(bytes);
  const bytesOf = (text) => Uint8Array.from(text, (ch) => ch.charCodeAt(0));
  const recordLines = (text) => text.split('\r\n').filter((line) => line !== '');
  // The bytes of a kept file, or null when the record is of another type than the page writes.
  function keptBytes(entry) {
    if (!entry || typeof entry !== 'object') return null;
    return entry.contents instanceof Uint8Array ? entry.contents : null;
  }
  let recordBase = '';  // the record as this tab last had it from the store
  let recordKept = 0;  // the working folder's record at that moment (its time of change)
  let recordQueue = Promise.resolve();
  // Lines of `mine` that `base` did not have: what the tutor appended, or, should the file have
  // been rewritten, every line beyond those of `base`.
  function addedLines(base, mine) {
    if (mine.startsWith(base)) return recordLines(mine.slice(base.length));
    const left = recordLines(base);
    return recordLines(mine).filter((line) => {
      const at = left.indexOf(line);
      if (at < 0) return true;
      left.splice(at, 1);
      return false;
    });
  }
  function mergeRecord(stored, added, mine) {
    if (!stored) return added.length ? `${added.join('\r\n')}\r\n` : '';
    const lines = added.slice();
    // The heading line this tab's tutor wrote to its empty record: the stored one stands.
    const heading = recordLines(stored)[0];
    if (lines.length && lines[0] === recordLines(mine)[0] && lines[0] === heading) lines.shift();
    const head = stored.endsWith('\r\n') ? stored : `${stored}\r\n`;
    return lines.length ? `${head}${lines.join('\r\n')}\r\n` : head;
  }
  function keepRecord() {
    recordQueue = recordQueue.then(keepRecordNow, keepRecordNow);
    return recordQueue;
  }
  async function keepRecordNow() {
    const name = M && findFile(RECORD_FILE);
    if (!name) return;
    const path = `${FOLDER}/${name}`;
    const stat = M.FS.stat(path);
    if (stat.mtime.getTime() === recordKept) return;
    const mine = latin1(M.FS.readFile(path));
    const added = addedLines(recordBase, mine);
    let merged = null;
    let setAside = null;
    try {
      await storeWrite((store) => {
        const got = store.get(path);
        got.onsuccess = () => {
          const entry = got.result;
          let stored = '';
          if (entry !== undefined) {
            const bytes = keptBytes(entry);
            if (bytes) {
              stored = latin1(bytes);
            } else {
              // A record this page cannot read is kept beside the new one, never written over.
              setAside = `${path}.unreadable-${Date.now()}`;
              store.put(entry, setAside);
            }
          }
          merged = mergeRecord(stored, added, mine);
          store.put({ timestamp: new Date(), mode: stat.mode, contents: bytesOf(merged) }, path);
        };
      });
    } catch (error) {
      say(`This browser did not keep the practice record (${error.message || error}); "Save the practice record" saves it as a file.`);
      return;
    }
    recordBase = merged;
    if (merged !== mine) M.FS.writeFile(path, bytesOf(merged));
    recordKept = M.FS.stat(path).mtime.getTime();
    if (setAside) {
      say(`The practice record kept in this browser could not be read; it is kept as it was (under ${setAside.slice(FOLDER.length + 1)}), and a new record holds this visit's questions.`);
    }
  }
  // The student's name, which the tutor keeps in the working folder to offer at the next
  // session: kept in the store too whenever the tutor has written it.
  const NAME_PATH = `${FOLDER}/STUDENT.TXT`;
  let nameKept = 0;
  async function keepName() {
    const name = M && findFile('STUDENT.TXT');
    if (!name) return;
    const stat = M.FS.stat(`${FOLDER}/${name}`);
    if (stat.mtime.getTime() === nameKept) return;
    nameKept = stat.mtime.getTime();
    const contents = M.FS.readFile(`${FOLDER}/${name}`);
    try {
      await storeWrite((store) => store.put({ timestamp: new Date(), mode: stat.mode, contents }, NAME_PATH));
    } catch (error) { /* the name is asked afresh at the next visit */ }
  }
  async function forgetScreenFile() {
    forgetPicture();
    try {
      await storeWrite((store) => store.delete(SCREEN_PATH));
    } catch (error) { /* nothing kept to forget */ }
  }
  if (tabs) {
    tabs.onmessage = (event) => {
      const bytes = event.data && event.data.screenFile;
      // The tutor reads the file afresh at every problem: the next one takes the new answer.
      if (M && bytes instanceof Uint8Array) M.FS.writeFile(SCREEN_PATH, bytes);
      // Another tab's setup: this tab's screens no longer show what the next visit does.
      if (bytes instanceof Uint8Array) {
        pictureDue = false;
        forgetPicture();
      }
    };
  }
  // Setup's answer as setup writes it: one adapter number, 0 to 5.
  function screenFileValid() {
    const name = findFile(SCREEN_FILE);
    if (!name) return false;
    const text = new TextDecoder('latin1').decode(M.FS.readFile(`${FOLDER}/${name}`)).replace(/\x1a[^]*$/, '');
    return /^\s*[0-5]\s*$/.test(text);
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
  // The records read at the start, put into the working folder. A record of another type than
  // the page writes is said so and left in the store as it is (setup asks again for its answer;
  // a practice record is kept beside the next one).
  function restoreFolder(entries) {
    const recordPath = `${FOLDER}/${RECORD_FILE}`.toLowerCase();
    for (const { path, entry } of entries) {
      const isScreen = path === SCREEN_PATH;
      const isRecord = typeof path === 'string' && path.toLowerCase() === recordPath;
      if (path === NAME_PATH && keptBytes(entry)) M.FS.writeFile(NAME_PATH, keptBytes(entry));
      if (!isScreen && !isRecord) continue;
      const bytes = keptBytes(entry);
      if (!bytes) {
        say(isScreen ? 'The setup answer kept in this browser could not be read, so setup asks again.'
          : 'The practice record kept in this browser could not be read; it is kept as it was, and a new record holds this visit\'s questions.');
        continue;
      }
      M.FS.writeFile(path, bytes);
      const time = entry.timestamp instanceof Date ? entry.timestamp.getTime() : Date.now();
      M.FS.utime(path, time, time);
      if (isRecord) {
        recordBase = latin1(bytes);
        recordKept = M.FS.stat(path).mtime.getTime();
      }
    }
  }
  // The help page as this page's keys have it: the second keys of the function keys are the
  // page's Alt+letters, not the terminal's Ctrl+letters (browsers keep Ctrl+T, N and R).
  function helpForThePage(bytes) {
    const text = new TextDecoder('latin1').decode(bytes);
    const lines = text.split('\r\n').map((line) => (/for F1 to F5/.test(line) ? line.replace(/CTRL\+/g, 'ALT+') : line));
    const out = lines.join('\r\n');
    return Uint8Array.from(out, (ch) => ch.charCodeAt(0));
  }

  // ---- Programs.
  async function run(program) {
    running = program;
    output.hidden = true;
    startAgain.hidden = true;
    statusLine.textContent = program === SETUP ? 'Setup is running.' : '';
    const code = jspi ? await M._torva_start(program)
      : await M.ccall('torva_start', 'number', ['number'], [program], { async: true });
    running = null;
    practiceKey.disabled = true;
    await keepRecord();
    stopTone();
    toneHz = 0;
    const report = M.UTF8ToString(M._torva_output()).trim();
    if (report && !setupRequested) {
      output.textContent = report;
      output.hidden = false;
      say('If this comes back at every visit, "Run setup again" asks setup afresh and mends its answer.');
    }
    copy.update(true);
    return code;
  }
  async function session(startWithSetup) {
    let withSetup = startWithSetup;
    if (!withSetup && findFile(SCREEN_FILE) && !screenFileValid()) {
      say('The setup answer kept in this browser could not be read, so setup asks again.');
      M.FS.unlink(`${FOLDER}/${findFile(SCREEN_FILE)}`);
      await forgetScreenFile();
    }
    for (;;) {
      if (withSetup || !findFile(SCREEN_FILE)) {
        setupRequested = false;
        const code = await run(SETUP);
        if (setupRequested) continue;
        if (code !== 0) return finished(`Setup ended with exit code ${code}.`);
        if (findFile(SCREEN_FILE)) await keepScreenFile();
      }
      withSetup = false;
      const code = await run(TUTOR);
      if (setupRequested) {
        setupRequested = false;
        withSetup = true;
        continue;
      }
      return finished(code === 0 ? 'The tutor has ended.' : `The tutor ended with exit code ${code}.`);
    }
  }
  function finished(message) {
    statusLine.textContent = message;
    startAgain.hidden = false;
    startAgain.focus();
  }
  startAgain.addEventListener('click', () => { canvas.focus(); say(''); session(false); });
  // The practice record, kept in the working folder (IndexedDB), saved as a file of the
  // visitor's downloads.
  saveRecord.addEventListener('click', async () => {
    // With the lines other tabs kept meanwhile.
    if (M) await keepRecord();
    const file = M && findFile(RECORD_FILE);
    if (!file) {
      statusLine.textContent = 'No practice question has been worked yet.';
      return;
    }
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
  // Setup again: asked first; the program in hand is ended where it waits, the working folder
  // stays, and setup's new answer replaces the old one only once it is given.
  setupAgain.addEventListener('click', () => {
    if (!M) return;
    // The dialog gives the focus back to what had it: the canvas, whose keys are the tutor's.
    canvas.focus({ preventScroll: true });
    if (typeof setupDialog.showModal === 'function') setupDialog.showModal(); else setupDialog.setAttribute('open', '');
    $('setup-no').focus();
  });
  function closeDialog() {
    if (typeof setupDialog.close === 'function') setupDialog.close(); else setupDialog.removeAttribute('open');
    canvas.focus({ preventScroll: true });
  }
  $('setup-no').addEventListener('click', closeDialog);
  // Closed with Esc: the keys are the tutor's again.
  setupDialog.addEventListener('close', () => setTimeout(() => canvas.focus({ preventScroll: true }), 0));
  $('setup-yes').addEventListener('click', () => {
    closeDialog();
    say('');
    if (running === null) {
      session(true);
      return;
    }
    setupRequested = true;
    M._torva_end();
    resumeKeyWait();
  });

  // ---- A class's practice records summed up for a teacher, from the files picked on the page
  // (read here by the module's summary, sent nowhere): the tables, and the CSV to save.
  const summaryFiles = $('summary-files');
  const summaryTable = $('summary-table');
  const summaryNotes = $('summary-notes');
  const summaryCsv = $('summary-csv');
  let summaryCsvText = '';
  summaryFiles.addEventListener('change', async () => {
    const files = [...summaryFiles.files];
    const picked = await Promise.all(files.map(async (file) => ({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) })));
    if (!M) {
      summaryNotes.textContent = 'The page is still loading: pick the files again in a moment.';
      summaryNotes.hidden = false;
      return;
    }
    M._torva_summary_clear();
    for (const { name, bytes } of picked) {
      const size = M.lengthBytesUTF8(name) + 1;
      const label = M._malloc(size);
      M.stringToUTF8(name, label, size);
      const at = M._malloc(Math.max(1, bytes.length));
      M.HEAPU8.set(bytes, at);
      M._torva_summary_add(label, at, bytes.length);
      M._free(at);
      M._free(label);
    }
    summaryTable.textContent = M.UTF8ToString(M._torva_summary(0));
    summaryCsvText = M.UTF8ToString(M._torva_summary(1));
    summaryNotes.textContent = M.UTF8ToString(M._torva_summary(2)).trim();
    M._torva_summary_clear();
    summaryTable.hidden = false;
    summaryNotes.hidden = summaryNotes.textContent === '';
    summaryCsv.hidden = false;
  });
  summaryCsv.addEventListener('click', () => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([summaryCsvText], { type: 'text/csv' }));
    link.download = 'SUMMARY.CSV';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });

  // ---- Start.
  async function start() {
    statusLine.textContent = 'Loading...';
    const font = fetchBytes('vga8x16.psf');
    const seeds = SEED_FILES.map(async (name, i) => {
      const bytes = early.seeds && await early.seeds[i];
      return bytes ? new Uint8Array(bytes) : fetchBytes(`data/${name}`);
    });
    const module = early.module || 'torva';
    const compiled = early.wasm ? await early.wasm : null;
    const options = {
      onTone,
      onWaitKey,
      printErr: (text) => console.warn(text),
      // The module compiled while the scripts loaded, where the browser could. With JSPI the
      // key wait and the delays are imports that suspend the run (a promise the page keeps),
      // and the run is an export that answers with a promise.
      instantiateWasm: (imports, receive) => {
        if (jspi) {
          imports.env.torva_js_wait_key = new WebAssembly.Suspending(() => new Promise((wake) => {
            options.torvaKeyWaiter = wake;
            onWaitKey();
          }));
          imports.env.torva_js_sleep = new WebAssembly.Suspending((ms) => new Promise((wake) => setTimeout(wake, ms)));
        }
        const instance = compiled ? WebAssembly.instantiate(compiled, imports)
          : WebAssembly.instantiateStreaming(fetch(`${module}.wasm`, { credentials: 'same-origin' }), imports).then((r) => r.instance);
        instance.then((made) => receive(jspi ? { exports: { ...made.exports, torva_start: WebAssembly.promising(made.exports.torva_start) } } : made))
          .catch((error) => fail(error));
        return {};
      },
    };
    M = await createTorva(options);
    performance.mark('torva-module');
    M._torva_set_high_contrast(contrast.checked ? 1 : 0);
    M.FS.mkdir(FOLDER);
    const store = early.store ? await early.store : { unavailable: 'no IndexedDB' };
    if (store.entries) restoreFolder(store.entries);
    if (store.damaged) say(`The store this page keeps setup's answer in was damaged (${store.damaged}); it has been cleared, so setup asks again.`);
    if (store.unavailable) say('This browser keeps nothing for this page, so setup asks at every visit.');
    performance.mark('torva-folder');
    const fontBytes = await font;
    const at = M._malloc(fontBytes.length);
    M.HEAPU8.set(fontBytes, at);
    const fontTaken = M._torva_load_font(at, fontBytes.length);
    M._free(at);
    if (!fontTaken) throw new Error('vga8x16.psf is not an 8 x 16 console font');
    const texts = await Promise.all(seeds);
    SEED_FILES.forEach((name, i) => {
      M.FS.writeFile(`${FOLDER}/${name}`, name === 'TORVA.HLP' ? helpForThePage(texts[i]) : texts[i]);
    });
    M.FS.chdir(FOLDER);
    performance.mark('torva-seeded');
    statusLine.textContent = '';
    canvas.focus({ preventScroll: true });
    requestAnimationFrame(drawFrame);
    await session(false);
  }

  // The site for a reload without network, once the first screen stands: nothing it downloads
  // holds the screen back. The browser is asked for a newer build at every load and whenever
  // the page is shown again; a newer build's worker takes over the page (it has the whole new
  // build by then), and the page says that a reload brings it.
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    const workers = navigator.serviceWorker;
    let controlled = workers.controller !== null;
    workers.addEventListener('controllerchange', () => {
      if (controlled) $('update').hidden = false;
      controlled = true;
    });
    workers.register('service-worker.js').then((registration) => {
      // register() alone does not look again for a worker it already has.
      const check = () => registration.update().catch(() => { /* offline: the kept copy serves */ });
      check();
      document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'visible') check(); });
    }).catch((error) => console.warn('No offline copy:', error));
  }
  $('reload').addEventListener('click', () => location.reload());

  // What the end-to-end tests and the benchmarks read.
  window.torvaTest = {
    running: () => running,
    // The program waits for a key, and the canvas and the text copy show that wait's screen.
    ready: () => M !== null && running !== null && M.torvaKeyWaiter != null && !waitToTell,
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
    // A file of the working folder for this visit (a test's own practice bank, say).
    writeFile: (name, text) => M.FS.writeFile(`${FOLDER}/${findFile(name) || name}`, text),
    announced: () => copy.announced.slice(),
    tones: () => toneLog.slice(),
    played: () => played.slice(),
    timing,
  };

  function fail(error) {
    output.textContent = `The tutor could not start: ${error.message}`;
    output.hidden = false;
    statusLine.textContent = '';
    console.error(error);
  }
  start().catch(fail);
};
// The module may arrive before the page is parsed (the head loads it early).
if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', torvaPage, { once: true });
else torvaPage();
}
