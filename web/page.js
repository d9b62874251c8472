// The page around the WebAssembly module: puts the rendered screen on the canvas at the size
// the window allows, forwards key events and the on-screen keys, keeps a text copy of the screen
// for screen readers, plays the PC speaker's tones, keeps setup's answer in IndexedDB, and runs
// setup (first visit, or on request) and the tutor.
'use strict';

(() => {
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
  let running = null;  // TUTOR or SETUP while a program runs
  let setupRequested = false;  // the running program is being ended for setup
  // For the test hook and the benchmarks: when the last key arrived, and how long (in
  // milliseconds and in animation frames, 1 being the first frame after the key) until the
  // canvas showed its effect; when the first complete screen (the one standing at the first
  // key wait) reached the canvas, in milliseconds since the navigation started.
  const timing = { keyAt: null, framesSinceKey: 0, keyToFrame: [], firstWait: false, firstScreenAt: null };

  // ---- Switches kept across visits.
  const kept = {
    get: (name) => { try { return localStorage.getItem(`torva.${name}`); } catch (e) { return null; } },
    set: (name, value) => { try { localStorage.setItem(`torva.${name}`, value); } catch (e) { /* not kept */ } },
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
  function giveKeysBack() {
    if (document.activeElement !== softKeys) canvas.focus({ preventScroll: true });
  }
  document.addEventListener('keydown', (event) => {
    wakeAudio();
    if (event.isComposing || event.defaultPrevented) return;
    const target = event.target instanceof Element ? event.target : null;
    if (target && target.closest('dialog')) return;
    const control = target && target.closest('button, input:not(#soft-keys), a, label');
    if (control) {
      const isButton = control.matches('button, a');
      if (event.key === ' ' || (event.key === 'Enter' && isButton)) return;
    }
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                      (event.metaKey ? 8 : 0);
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

  // ---- The screen: the module renders, the page puts the pixels on the canvas. The box is
  // sized for the tallest picture (640 x 480), so that nothing around it moves when the canvas
  // changes between text and graphics.
  const BOX_WIDTH = 640;
  const BOX_HEIGHT = 480;
  const stage = $('stage');
  const box = $('screen-box');
  const side = $('side');
  let boxScale = 1;  // CSS pixels per pixel of the box
  // Device pixels per picture pixel: whole factors from 2 up; below that, the largest that fits
  // to an eighth of a device pixel (drawn smoothed below 1, where dropped rows would cut the
  // glyphs). Never wider or taller than the room.
  function deviceScale(room) {
    if (room >= 2) return Math.floor(room);
    return Math.max(1 / 8, Math.floor(room * 8) / 8);
  }
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const margin = 16;
    const gap = 8;
    const width = document.documentElement.clientWidth || window.innerWidth;
    const height = window.innerHeight;
    const beside = width >= 700 && width > height * 1.25;
    stage.classList.toggle('beside', beside);
    const roomWidth = beside ? width - margin - side.offsetWidth - gap : width - margin;
    // Below the screen the keys take their own height; a window too low for both keeps at
    // least half its height for the screen and scrolls to the keys.
    const below = beside ? 0 : side.offsetHeight + gap;
    const roomHeight = Math.max(height - margin - below, height / 2);
    const room = Math.min(roomWidth / BOX_WIDTH, roomHeight / BOX_HEIGHT) * ratio;
    boxScale = deviceScale(room) / ratio;
    box.style.width = `${BOX_WIDTH * boxScale}px`;
    box.style.height = `${BOX_HEIGHT * boxScale}px`;
    fitCanvas();
  }
  function fitCanvas() {
    if (!canvas.width || !canvas.height) return;
    const scale = Math.min(BOX_WIDTH / canvas.width, BOX_HEIGHT / canvas.height, 1) * boxScale;
    canvas.style.width = `${canvas.width * scale}px`;
    canvas.style.height = `${canvas.height * scale}px`;
    canvas.classList.toggle('smooth', scale * (window.devicePixelRatio || 1) < 1);
  }
  window.addEventListener('resize', layout);
  layout();

  let lastWidth = 0;
  let lastHeight = 0;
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
      const bytes = new Uint8ClampedArray(M.HEAPU8.buffer, pixels, width * height * 4);
      context.putImageData(new ImageData(bytes, width, height), 0, 0);
      if (timing.keyAt !== null) {
        timing.keyToFrame.push({ ms: performance.now() - timing.keyAt, frames: timing.framesSinceKey });
        timing.keyAt = null;
      }
      catchUpCopy();
    }
    // The canvas now shows what stood at the program's first key wait.
    if (timing.firstWait && timing.firstScreenAt === null) {
      timing.firstScreenAt = performance.now();
      performance.mark('torva-first-screen');
      setTimeout(keepOffline, 0);
    }
  }
  // Every frame: the blink, and what the program draws between its waits (pauses, tones).
  function drawFrame(now) {
    requestAnimationFrame(drawFrame);
    if (!M) return;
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
      catchUpCopy();
      keepRecord();
    });
  }

  // ---- The text copy for screen readers: the top pop-up window as a region of its own with
  // its heading and its highlighted entry marked, the line at the cursor, the rest of the
  // screen; rows change in place, and at each key wait only what changed is announced.
  const copy = (() => {
    const windowRegion = $('copy-window');
    const windowHeading = $('copy-window-heading');
    const windowText = $('copy-window-text');
    const cursorLine = $('copy-cursor');
    const screenText = $('screen-text');
    const announcer = $('announce');
    const FRAME = new Set([...'═║╔╗╚╝╤╧╟╢─│┌┐└┘']);
    const HIGHLIGHT = 4;  // the menus' bar: red behind the entry
    let said = null;  // what stood at the last announcement
    let shown = null;

    // The screen as cells: rows of { ch, background }.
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
    // The screen's way of writing a power of ten, 10~² (a tilde before the superscript two),
    // read as the superscripts it stands for.
    const spoken = (line) => line.replace(/~²/g, '⁻²');
    const cellAt = (grid, column, row) => (grid[row - 1] && grid[row - 1][column - 1]) || { ch: ' ', background: 0 };
    // The inside of a box: its frame left out when it has one.
    function inside(grid, b) {
      const framed = FRAME.has(cellAt(grid, b.left, b.top).ch) && FRAME.has(cellAt(grid, b.right, b.bottom).ch);
      return framed ? { left: b.left + 1, top: b.top + 1, right: b.right - 1, bottom: b.bottom - 1 } : b;
    }
    function lines(grid, area, skip) {
      const out = [];
      for (let row = area.top; row <= area.bottom; ++row) {
        let line = '';
        for (let column = area.left; column <= area.right; ++column) {
          line += skip && skip(column, row) ? ' ' : cellAt(grid, column, row).ch;
        }
        out.push(spoken(line.replace(/\s+$/, '')));
      }
      // Drops the indentation every line shares, and the blank lines above and below.
      const indent = Math.min(...out.filter((l) => l.trim()).map((l) => l.length - l.trimStart().length));
      const trimmed = out.map((l) => (Number.isFinite(indent) ? l.slice(indent) : l));
      while (trimmed.length && !trimmed[0].trim()) trimmed.shift();
      while (trimmed.length && !trimmed[trimmed.length - 1].trim()) trimmed.pop();
      return trimmed;
    }
    // The heading of a window: a line over a line of dashes, else its first line.
    function heading(text) {
      for (let i = 0; i + 1 < text.length; ++i) {
        const title = text[i].trim();
        const under = text[i + 1].trim();
        const column = (line) => line.length - line.trimStart().length;
        if (title && /^-+$/.test(under) && under.length === title.length &&
            column(text[i]) === column(text[i + 1])) {
          return title;
        }
      }
      return (text.find((l) => l.trim()) || '').trim();
    }
    // The highlighted entry in an area: the run of cells on the menu bar's colour.
    function highlighted(grid, area) {
      for (let row = area.top; row <= area.bottom; ++row) {
        let run = '';
        for (let column = area.left; column <= area.right + 1; ++column) {
          const cell = column <= area.right ? cellAt(grid, column, row) : null;
          if (cell && cell.background === HIGHLIGHT) {
            run += cell.ch;
          } else if (run.trim()) {
            return { row, text: run.trim() };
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
      const top = boxes.length ? boxes[boxes.length - 1] : null;
      const area = top ? inside(grid, top) : { left: 1, top: 1, right: 80, bottom: 25 };
      const inTop = (column, row) => top && column >= top.left && column <= top.right && row >= top.top && row <= top.bottom;
      const windowLines = top ? lines(grid, area) : [];
      const mark = highlighted(grid, area);
      const rest = lines(grid, { left: 1, top: 1, right: 80, bottom: 25 }, inTop);
      // The prompt and what is typed: the cursor's row, inside the top window when it is there.
      const rowArea = inTop(cursor.column, cursor.row) ? area : { left: 1, right: 80 };
      let atCursor = '';
      if (cursor.row >= 1 && cursor.row <= 25) {
        for (let column = rowArea.left; column <= rowArea.right; ++column) atCursor += cellAt(grid, column, cursor.row).ch;
        atCursor = spoken(atCursor.trim());
      }
      return {
        graphics: false,
        box: top ? `${top.left},${top.top},${top.right},${top.bottom}/${boxes.length}` : '',
        windowLines, heading: heading(windowLines), mark, rest, atCursor,
        lineInput: M._torva_line_input() === 1,
        key: JSON.stringify([windowLines, mark, rest, atCursor]),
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
    function show(now) {
      if (now.graphics) {
        windowRegion.hidden = true;
        cursorLine.textContent = '';
        showLines(screenText, ['A graphics screen with these words:', ...now.words]);
        return;
      }
      windowRegion.hidden = !now.box;
      if (now.box) {
        windowHeading.textContent = now.heading || 'Window';
        showLines(windowText, now.windowLines, now.mark && now.mark.text);
      }
      const atCursor = now.atCursor ? `At the cursor: ${now.atCursor}` : '';
      if (cursorLine.textContent !== atCursor) cursorLine.textContent = atCursor;
      showLines(screenText, now.rest, now.box ? null : now.mark && now.mark.text);
    }
    // Lines of `after` not in `before`, as words: frames and runs of blanks left out.
    function changedLines(before, after) {
      const old = new Set(before);
      return after.filter((line) => !old.has(line))
        .map((line) => line.replace(/[═║╔╗╚╝╤╧╟╢─│┌┐└┘]/g, ' ').replace(/\s+/g, ' ').trim())
        .filter((line) => line);
    }
    // What changed since the last announcement, in words.
    function news(before, now) {
      if (now.graphics) {
        const words = before && before.graphics ? changedLines(before.words, now.words) : now.words;
        return before && before.graphics ? words.join('. ') : `A graphics screen: ${words.join('. ')}`;
      }
      if (!before || before.graphics || before.box !== now.box) {
        if (now.box) {
          const body = now.windowLines.map((l) => l.replace(/\s+/g, ' ').trim()).filter((l) => l && l !== now.heading && !/^-+$/.test(l));
          return [`Window: ${now.heading}.`, ...body, ...(now.mark ? [`Highlighted: ${now.mark.text}.`] : [])].join(' ');
        }
        return changedLines([], now.rest).join(' ');
      }
      const parts = [];
      const movedMark = now.mark && (!before.mark || before.mark.text !== now.mark.text || before.mark.row !== now.mark.row);
      if (movedMark) parts.push(`Highlighted: ${now.mark.text}.`);
      const markText = now.mark ? now.mark.text : null;
      // The typed text echoes on the cursor's row; a screen reader speaks the keys already.
      const echo = (line) => now.lineInput && now.atCursor && now.atCursor.includes(line.trim());
      for (const line of changedLines(before.windowLines, now.windowLines)) {
        if (!(markText && line.includes(markText)) && !echo(line)) parts.push(line);
      }
      for (const line of changedLines(before.rest, now.rest)) if (!echo(line)) parts.push(line);
      return parts.join(' ');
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
  let recordKept = 0;
  async function keepRecord() {
    const name = M && findFile(RECORD_FILE);
    if (!name) return;
    const path = `${FOLDER}/${name}`;
    const stat = M.FS.stat(path);
    const changed = stat.mtime.getTime();
    if (changed === recordKept) return;
    recordKept = changed;
    const bytes = M.FS.readFile(path);
    try {
      await storeWrite((store) => store.put({ timestamp: new Date(changed), mode: stat.mode, contents: bytes }, path));
    } catch (error) {
      say(`This browser did not keep the practice record (${error.message || error}); "Save the practice record" saves it as a file.`);
    }
  }
  async function forgetScreenFile() {
    try {
      await storeWrite((store) => store.delete(SCREEN_PATH));
    } catch (error) { /* nothing kept to forget */ }
  }
  if (tabs) {
    tabs.onmessage = (event) => {
      const bytes = event.data && event.data.screenFile;
      // The tutor reads the file afresh at every problem: the next one takes the new answer.
      if (M && bytes instanceof Uint8Array) M.FS.writeFile(SCREEN_PATH, bytes);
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
  // The records read at the start, put into the working folder; a record that is no readable
  // file is left out.
  function restoreFolder(entries) {
    for (const { path, entry } of entries) {
      const kept = path === SCREEN_PATH || path.toLowerCase() === `${FOLDER}/${RECORD_FILE}`.toLowerCase();
      if (!kept || !entry || !(entry.contents instanceof Uint8Array)) continue;
      M.FS.writeFile(path, entry.contents);
      const time = entry.timestamp instanceof Date ? entry.timestamp.getTime() : Date.now();
      M.FS.utime(path, time, time);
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
    const code = await M.ccall('torva_start', 'number', ['number'], [program], { async: true });
    running = null;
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
      onWaitKey,
      printErr: (text) => console.warn(text),
      // The module compiled while the scripts loaded, where the browser could.
      instantiateWasm: compiled ? (imports, receive) => {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance));
        return {};
      } : undefined,
    });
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

  // The site for a reload without network (and the browser's check for a newer build), once
  // the first screen stands: nothing it downloads holds the screen back.
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('service-worker.js').catch((error) => console.warn('No offline copy:', error));
  }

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

  start().catch((error) => {
    output.textContent = `The tutor could not start: ${error.message}`;
    output.hidden = false;
    statusLine.textContent = '';
    console.error(error);
  });
})();
