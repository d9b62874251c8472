// The first screen: when it reached the canvas, from the kept picture (index.html) or from the
// program's own frame; and the tutor's first screen of this page's first run kept for the next
// visit's page to show at once.
import { M, early, kept, timing } from './state.js';
import { contrast, frameHash, lastHeight, lastPixels, lastWidth, zoom } from './screen.js';
import { keepOffline } from './offline.js';

// Whether this run's first screen is still to be kept.
export let pictureDue = true;

// Called after each paint: the first one after the program's first key wait shows what stood
// there, the program's frame, which the kept picture showed already if their pixels are the same.
export function noteFirstScreen() {
  if (!timing.firstWait || timing.firstScreenAt !== null) return;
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

// The tutor's first screen, kept with the day and the build that drew it, the switches it was
// drawn with and the digest of its pixels. Not kept (and an older one forgotten) while Zoom is
// on (the picture is the whole screen), in graphics, or past 16 colours.
export function keepPicture() {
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
export function forgetPicture() {
  kept.drop('firstScreen');
}
// Another tab's setup: this tab's screens no longer show what the next visit does.
export function dropPicture() {
  pictureDue = false;
  forgetPicture();
}
