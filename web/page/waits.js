// The program's frames and key waits: every animation frame the screen as it stands (the blink,
// and what the program draws between its waits), at each key wait the screen at once, the text
// copy brought in step, and what the wait may have changed kept.
import { M, TUTOR, early, running, timing } from './state.js';
import { paint } from './screen.js';
import { keepPicture, noteFirstScreen, pictureDue } from './first_screen.js';
import { updateCopy } from './text_copy.js';
import { followPlan, releaseHeldKeys } from './keys.js';
import { keepRecord } from './record.js';
import { keepName } from './kept_files.js';

export let waitToTell = false;  // the program waits for a key, and the copy has not caught up
let copyDue = false;

// The copy is brought in step (and what changed said at a wait) after the canvas has its
// pixels, in a task of its own: the screen is not held back by it.
export function catchUpCopy() {
  if (copyDue) return;
  copyDue = true;
  setTimeout(() => {
    copyDue = false;
    const waiting = waitToTell;
    waitToTell = false;
    updateCopy(waiting);
  }, 0);
}
function showFrame(now) {
  if (paint(now)) catchUpCopy();
  noteFirstScreen();
}
// Every frame: the blink, and what the program draws between its waits (pauses, tones).
export function drawFrame(now) {
  requestAnimationFrame(drawFrame);
  if (!M) return;
  // The kept picture stands until the program's first key wait.
  if (!timing.firstWait && early.picture && !early.picture.dropped) return;
  if (timing.keyAt !== null) ++timing.framesSinceKey;
  showFrame(now);
}
// At a key wait the screen is put on the canvas at once, not at the next frame. Called while
// the WebAssembly stack unwinds into its suspend, so the drawing waits for the unwinding's end.
export function onWaitKey() {
  timing.firstWait = true;
  waitToTell = true;
  queueMicrotask(() => {
    if (M.torvaKeyWaiter) showFrame(performance.now());
    if (pictureDue && running === TUTOR && M.torvaKeyWaiter) keepPicture();
    releaseHeldKeys();
    catchUpCopy();
    keepRecord();
    keepName();
    followPlan();
  });
}
