// The programs: setup (at the first visit, when its answer cannot be read, or on request) and
// the tutor, one after the other; the page's buttons that start them again, and the practice
// record saved as a file.
import { $, FOLDER, M, RECORD_FILE, SCREEN_FILE, SETUP, TUTOR, download, jspi, output, running, say, setRunning, statusLine } from './state.js';
import { silence } from './audio.js';
import { findFile, screenFileValid } from './folder.js';
import { keepRecord } from './record.js';
import { forgetScreenFile, keepScreenFile } from './kept_files.js';
import { updateCopy } from './text_copy.js';
import { practiceKey, resumeKeyWait } from './keys.js';
import { canvas, focusCanvas } from './screen.js';

let setupRequested = false;  // the running program is being ended for setup
let startAgain;

async function run(program) {
  setRunning(program);
  output.hidden = true;
  startAgain.hidden = true;
  statusLine.textContent = program === SETUP ? 'Setup is running.' : '';
  const code = jspi ? await M._torva_start(program)
    : await M.ccall('torva_start', 'number', ['number'], [program], { async: true });
  setRunning(null);
  practiceKey.disabled = true;
  await keepRecord();
  silence();
  const report = M.UTF8ToString(M._torva_output()).trim();
  if (report && !setupRequested) {
    output.textContent = report;
    output.hidden = false;
    say('If this comes back at every visit, "Run setup again" asks setup afresh and mends its answer.');
  }
  updateCopy(true);
  return code;
}
// Setup first where it is asked for or its answer is missing, then the tutor; setup again
// whenever the page's button ends the program in hand for it.
export async function session(startWithSetup) {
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

export function setUpPrograms() {
  const setupDialog = $('setup-dialog');
  startAgain = $('start-again');
  startAgain.addEventListener('click', () => { canvas.focus(); say(''); session(false); });
  // The practice record, kept in the working folder (IndexedDB), saved as a file of the
  // visitor's downloads.
  $('save-record').addEventListener('click', async () => {
    // With the lines other tabs kept meanwhile.
    if (M) await keepRecord();
    const file = M && findFile(RECORD_FILE);
    if (!file) {
      statusLine.textContent = 'No practice question has been worked yet.';
      return;
    }
    download(M.FS.readFile(`${FOLDER}/${file}`), RECORD_FILE);
    focusCanvas();
  });
  // Setup again: asked first; the program in hand is ended where it waits, the working folder
  // stays, and setup's new answer replaces the old one only once it is given.
  $('setup-again').addEventListener('click', () => {
    if (!M) return;
    // The dialog gives the focus back to what had it: the canvas, whose keys are the tutor's.
    focusCanvas();
    if (typeof setupDialog.showModal === 'function') setupDialog.showModal(); else setupDialog.setAttribute('open', '');
    $('setup-no').focus();
  });
  function closeDialog() {
    if (typeof setupDialog.close === 'function') setupDialog.close(); else setupDialog.removeAttribute('open');
    focusCanvas();
  }
  $('setup-no').addEventListener('click', closeDialog);
  // Closed with Esc: the keys are the tutor's again.
  setupDialog.addEventListener('close', () => setTimeout(() => focusCanvas(), 0));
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
}
