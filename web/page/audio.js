// The PC speaker: one square wave, started after the first key or touch, silent while Mute is on.
import { $, kept } from './state.js';

let audio = null;
let oscillator = null;
let toneHz = 0;
let mute;
// The frequencies an oscillator started at, and every tone the program asked for, for the tests.
export const played = [];
export const toneLog = [];

export function wakeAudio() {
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
// The module's tone: `hz` from now on, 0 for none.
export function onTone(hz) {
  toneLog.push(hz);
  toneHz = hz;
  if (hz > 0) startTone(hz); else stopTone();
}
// A program has ended: no tone is left sounding, nor started by the next key.
export function silence() {
  stopTone();
  toneHz = 0;
}

export function setUpAudio() {
  mute = $('mute');
  mute.checked = kept.get('mute') === '1';
  mute.addEventListener('change', () => {
    kept.set('mute', mute.checked ? '1' : '0');
    if (mute.checked) stopTone(); else if (toneHz) startTone(toneHz);
  });
}
