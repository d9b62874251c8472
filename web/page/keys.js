// Keys. They go to the tutor wherever the focus is, except on a page control the student moved
// to on purpose (with Tab; a click gives the keys back to the canvas), where Enter and Space work
// that control, and in the setup dialog; the on-screen keys and the device's own keyboard give
// theirs too. Until the first program stands at its first key wait, the keys wait for it (the
// screen may be standing already: the kept picture).
import { $, M, TUTOR, early, running, timing } from './state.js';
import { wakeAudio } from './audio.js';
import { canvas, focusCanvas, openWindows, screenRows } from './screen.js';

let softKeys;
let starting = true;
let pendingKeys = [];

// The program's key wait, if it waits, is over.
export function resumeKeyWait() {
  const wake = M.torvaKeyWaiter;
  if (!wake) return;
  M.torvaKeyWaiter = null;
  wake();
}
// `text` in the module's memory, as a C string the caller frees.
export function cString(text) {
  const size = M.lengthBytesUTF8(text) + 1;
  const at = M._malloc(size);
  M.stringToUTF8(text, at, size);
  return at;
}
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
// The first program waits for its first key: the keys held until then are its own.
export function releaseHeldKeys() {
  if (!starting) return;
  starting = false;
  for (const key of pendingKeys.splice(0)) sendKey(key.key, key.code, key.modifiers);
}
function giveKeysBack() {
  if (document.activeElement !== softKeys) focusCanvas();
}

// The Practice key is live only where P starts practice: the plan of action, whose last line
// offers it, waiting for a key with no other window over it (elsewhere P is a typed letter,
// or the Down arrow's second code in a menu).
export let practiceKey;
export function followPlan() {
  const rows = screenRows();
  const onPlan = running === TUTOR && M._torva_line_input() === 0 && M._torva_graphics_mode() === 0 &&
    openWindows().length === 1 && rows.some((row) => row.includes('PLAN OF ACTION')) &&
    rows.some((row) => /\bP: practice\b/.test(row));
  practiceKey.disabled = !onPlan;
}

export function setUpKeys() {
  softKeys = $('soft-keys');
  practiceKey = $('practice');
  pendingKeys = early.keys || [];
  if (early.takeKeys) document.removeEventListener('keydown', early.takeKeys);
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
  canvas.addEventListener('pointerdown', () => { wakeAudio(); focusCanvas(); });

  // The device's own keyboard (a phone's soft keyboard) through a text input that stays empty:
  // what it inserts goes to the tutor as typed keys.
  $('keyboard').addEventListener('click', () => {
    wakeAudio();
    if (document.activeElement === softKeys) {
      softKeys.blur();
      focusCanvas();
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
}
