// The files kept across visits besides the practice record: setup's answer (only after setup,
// and told to the other tabs of this page, whose next problem takes it) and the student's name;
// and every kept file put back into the working folder at the start.
import { FOLDER, M, NAME_PATH, RECORD_FILE, SCREEN_PATH, say } from './state.js';
import { findFile } from './folder.js';
import { keptBytes, storeWrite } from './store.js';
import { dropPicture, forgetPicture } from './first_screen.js';
import { recordRestored } from './record.js';

let tabs;
let nameKept = 0;

// Keeps setup's answer, and tells the other tabs of this page (the later choice stands).
export async function keepScreenFile() {
  // The first screen the next visit shows may be another.
  forgetPicture();
  const bytes = M.FS.readFile(SCREEN_PATH);
  const stat = M.FS.stat(SCREEN_PATH);
  try {
    await storeWrite((store) => store.put({ timestamp: new Date(), mode: stat.mode, contents: bytes }, SCREEN_PATH));
  } catch (error) {
    say(`This browser did not keep setup's answer (${error.message || error}); setup asks again at the next visit.`);
  }
  if (tabs) tabs.postMessage({ screenFile: bytes });
}
export async function forgetScreenFile() {
  forgetPicture();
  try {
    await storeWrite((store) => store.delete(SCREEN_PATH));
  } catch (error) { /* nothing kept to forget */ }
}
// The student's name, which the tutor keeps in the working folder to offer at the next
// session: kept in the store too whenever the tutor has written it.
export async function keepName() {
  const name = M && findFile('STUDENT.TXT');
  if (!name) return;
  const stat = M.FS.stat(`${FOLDER}/${name}`);
  if (stat.mtime.getTime() === nameKept) return;
  nameKept = stat.mtime.getTime();
  const contents = M.FS.readFile(`${FOLDER}/${name}`);
  try {
    await storeWrite((store) => store.put({ timestamp: new Date(), mode: stat.mode, contents }, NAME_PATH));
  } catch (error) { /* the name is asked afresh at the next visit */ }
}
// The records read at the start, put into the working folder. A record of another type than
// the page writes is said so and left in the store as it is (setup asks again for its answer;
// a practice record is kept beside the next one).
export function restoreFolder(entries) {
  const recordPath = `${FOLDER}/${RECORD_FILE}`.toLowerCase();
  for (const { path, entry } of entries) {
    const isScreen = path === SCREEN_PATH;
    const isRecord = typeof path === 'string' && path.toLowerCase() === recordPath;
    if (path === NAME_PATH && keptBytes(entry)) M.FS.writeFile(NAME_PATH, keptBytes(entry));
    if (!isScreen && !isRecord) continue;
    const bytes = keptBytes(entry);
    if (!bytes) {
      say(isScreen ? 'The setup answer kept in this browser could not be read, so setup asks again.'
        : 'The practice record kept in this browser could not be read; it is kept as it was, and a new record holds this visit\'s questions.');
      continue;
    }
    M.FS.writeFile(path, bytes);
    const time = entry.timestamp instanceof Date ? entry.timestamp.getTime() : Date.now();
    M.FS.utime(path, time, time);
    if (isRecord) recordRestored(path, bytes);
  }
}

export function setUpTabs() {
  tabs = 'BroadcastChannel' in window ? new BroadcastChannel('torva') : null;
  if (!tabs) return;
  tabs.onmessage = (event) => {
    const bytes = event.data && event.data.screenFile;
    // The tutor reads the file afresh at every problem: the next one takes the new answer.
    if (M && bytes instanceof Uint8Array) M.FS.writeFile(SCREEN_PATH, bytes);
    // Another tab's setup: this tab's screens no longer show what the next visit does.
    if (bytes instanceof Uint8Array) dropPicture();
  };
}
