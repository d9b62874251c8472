// What the end-to-end tests and the benchmarks read.
import { FOLDER, M, running, timing } from './state.js';
import { canvas, context, screenCells, screenRows } from './screen.js';
import { findFile } from './folder.js';
import { announced } from './text_copy.js';
import { played, toneLog } from './audio.js';
import { waitToTell } from './waits.js';

export function setUpTestHook() {
  window.torvaTest = {
    running: () => running,
    // The program waits for a key, and the canvas and the text copy show that wait's screen.
    ready: () => M !== null && running !== null && M.torvaKeyWaiter != null && !waitToTell,
    graphics: () => (M && M._torva_graphics_mode()) === 1,
    rows: () => screenRows().slice(0, 25),
    cursor: () => { const c = M._torva_cursor(); return { column: c >> 8, row: c & 255 }; },
    canvas: () => {
      const image = context.getImageData(0, 0, canvas.width, canvas.height);
      return { width: image.width, height: image.height, rgba: Array.from(image.data) };
    },
    cells: () => Array.from(screenCells()),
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
    announced: () => announced.slice(),
    tones: () => toneLog.slice(),
    played: () => played.slice(),
    timing,
  };
}
