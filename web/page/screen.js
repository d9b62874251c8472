// The screen: the module renders, the page puts the pixels on the canvas, in the box the page's
// layout (in index.html, run before the first paint) sized for the window; the zoom on the top
// window, and high contrast.
import { $, M, kept, timing } from './state.js';

export let canvas;
export let context;
// The keys are the tutor's again (the page kept where it is).
export const focusCanvas = () => canvas.focus({ preventScroll: true });
export let zoom;
export let contrast;
let fitCanvas;
let zoomTo;

export let lastWidth = 0;
export let lastHeight = 0;
export let lastPixels = 0;  // where the module keeps the frame the canvas shows
let framesPut = 0;  // frames put on the canvas so far

// The screen as the module has it: its rows of text, its cells (a character and an attribute
// byte each), and its open windows, bottom first, each [left, top, right, bottom] in cells.
export const screenRows = () => M.UTF8ToString(M._torva_screen_text()).split('\n');
export const screenCells = () => M.HEAPU8.subarray(M._torva_screen_cells(), M._torva_screen_cells() + 4000);
export function openWindows() {
  const list = M._torva_windows() >> 2;
  return Array.from({ length: M.HEAP32[list] }, (_, i) => M.HEAP32.subarray(list + 1 + i * 4, list + 5 + i * 4));
}

// With Zoom on, the box shows the top window as large as it fits (a phone's cells are small).
function followZoom() {
  if (!zoom.checked || !M || M._torva_graphics_mode()) {
    zoomTo(null);
    return;
  }
  const windows = openWindows();
  if (!windows.length) {
    zoomTo(null);
    return;
  }
  const [left, top, right, bottom] = windows[windows.length - 1];
  zoomTo({ x: (left - 1) * 8, y: (top - 1) * 16, width: (right - left + 1) * 8, height: (bottom - top + 1) * 16 });
}

// Puts the screen as it stands on the canvas, when it changed; true when it did.
export function paint(now) {
  const pixels = M._torva_frame(now);
  const width = M._torva_frame_width();
  const height = M._torva_frame_height();
  if (!pixels || width <= 0 || height <= 0) return false;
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
  return true;
}
// A digest of the frame the canvas shows (its size and every pixel), worked out once a frame.
let hashed = { frame: -1, hash: '' };
export function frameHash() {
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

export function setUpScreen() {
  canvas = $('screen');
  context = canvas.getContext('2d', { alpha: false });
  contrast = $('contrast');
  contrast.checked = kept.get('contrast') === '1';
  contrast.addEventListener('change', () => {
    kept.set('contrast', contrast.checked ? '1' : '0');
    if (M) M._torva_set_high_contrast(contrast.checked ? 1 : 0);
  });
  let layout;
  ({ layout, fitCanvas, zoomTo } = window.torvaLayout);
  zoom = $('zoom');
  zoom.checked = kept.get('zoom') === '1';
  zoom.addEventListener('change', () => {
    kept.set('zoom', zoom.checked ? '1' : '0');
    followZoom();
  });
  // The device keyboard takes the lower part of the window: the screen is fitted to what is left
  // and kept in view.
  const softKeys = $('soft-keys');
  const box = $('screen-box');
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', () => {
      layout();
      if (document.activeElement === softKeys) box.scrollIntoView({ block: 'nearest' });
    });
  }
}
