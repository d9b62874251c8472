// The page around the WebAssembly module: puts the rendered screen on the canvas at the size
// the window allows, forwards key events and the on-screen keys, keeps a text copy of the screen
// for screen readers, plays the PC speaker's tones, keeps setup's answer in IndexedDB, and runs
// setup (first visit, or on request) and the tutor.
//
// The page's modules, each of one concern; cmake/bundle_page.js joins them into the one script
// that follows the module's own JavaScript.
import { FOLDER, M, early, jspi, output, say, setModule, setUpState, statusLine } from './state.js';
import { onTone, setUpAudio } from './audio.js';
import { setUpKeys } from './keys.js';
import { contrast, focusCanvas, setUpScreen } from './screen.js';
import { setUpTextCopy } from './text_copy.js';
import { restoreFolder, setUpTabs } from './kept_files.js';
import { fetchBytes, helpForThePage } from './folder.js';
import { drawFrame, onWaitKey } from './waits.js';
import { session, setUpPrograms } from './programs.js';
import { setUpSummary } from './summary.js';
import { setUpOffline } from './offline.js';
import { setUpTestHook } from './test_hook.js';

const SEED_FILES = ['TORVA.HLP', 'TORVA.DEF', 'TORVA.DER', 'TORVA.EQN', 'TORVA.PRQ', 'SMALL.FNT'];

function fail(error) {
  output.textContent = `The tutor could not start: ${error.message}`;
  output.hidden = false;
  statusLine.textContent = '';
  console.error(error);
}

async function start() {
  statusLine.textContent = 'Loading...';
  const font = fetchBytes('vga8x16.psf');
  const seeds = SEED_FILES.map(async (name, i) => {
    const bytes = early.seeds && await early.seeds[i];
    return bytes ? new Uint8Array(bytes) : fetchBytes(`data/${name}`);
  });
  // The module, instantiated from what the head compiled where it could. With JSPI the key
  // wait and the delays are imports that suspend the run (a promise the page keeps), and the run
  // is an export that answers with a promise.
  const module = early.module || 'torva';
  const compiled = early.wasm ? await early.wasm : null;
  const options = {
    onTone,
    onWaitKey,
    printErr: (text) => console.warn(text),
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
  setModule(await createTorva(options));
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
  focusCanvas();
  requestAnimationFrame(drawFrame);
  await session(false);
}

function torvaPage() {
  setUpState();
  setUpAudio();
  setUpScreen();
  setUpKeys();
  setUpTextCopy();
  setUpTabs();
  setUpPrograms();
  setUpSummary();
  setUpOffline();
  setUpTestHook();
  start().catch(fail);
}
// The module may arrive before the page is parsed (the head loads it early).
if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', torvaPage, { once: true });
else torvaPage();
