// What the page's modules share: the working folder's names, the early start's work (index.html),
// the module once it runs, the program that runs, the timings the tests and benchmarks read, the
// switches kept across visits, and the page's one-line notice.

export const TUTOR = 0;
export const SETUP = 1;
export const FOLDER = '/torva';
export const SCREEN_FILE = 'ScreenNo.TXT';
export const SCREEN_PATH = `${FOLDER}/${SCREEN_FILE}`;
export const NAME_PATH = `${FOLDER}/STUDENT.TXT`;
export const RECORD_FILE = 'PRACTICE.CSV';

export const $ = (id) => document.getElementById(id);

// What the head of index.html started (the module's download and compilation, the texts, the
// store's read), the kept picture and the keys held for the programs.
export const early = window.torvaEarly || {};
// The module suspends with JSPI (the engine's stack switching), else with Asyncify; the head
// chose which module to load.
export const jspi = early.jspi === true;

// The module, once instantiated.
export let M = null;
export function setModule(module) {
  M = module;
}
// TUTOR or SETUP while a program runs.
export let running = null;
export function setRunning(program) {
  running = program;
}

// For the test hook and the benchmarks: when the last key arrived, and how long (in
// milliseconds and in animation frames, 1 being the first frame after the key) until the
// canvas showed its effect; when the first complete screen (the one standing at the first
// key wait) reached the canvas, in milliseconds since the navigation started, and from what:
// the program's own frame, or the kept picture of it (index.html) when the program's frame
// proved the same; when the program's own frame reached it.
export const timing = { keyAt: null, framesSinceKey: 0, keyToFrame: [], firstWait: false, firstScreenAt: null,
                        firstScreenFrom: null, programScreenAt: null };

// Switches kept across visits.
export const kept = {
  get: (name) => { try { return localStorage.getItem(`torva.${name}`); } catch (e) { return null; } },
  set: (name, value) => { try { localStorage.setItem(`torva.${name}`, value); } catch (e) { /* not kept */ } },
  drop: (name) => { try { localStorage.removeItem(`torva.${name}`); } catch (e) { /* none kept */ } },
};

// The page's status line, the box of a program's report, and the line of its notices.
export let statusLine;
export let output;
let notice;
export function setUpState() {
  statusLine = $('status');
  output = $('output');
  notice = $('notice');
}

export function say(text) {
  notice.textContent = text;
  notice.hidden = !text;
}

// `contents` saved as the file `name` of the visitor's downloads.
export function download(contents, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([contents], { type: 'text/csv' }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}
