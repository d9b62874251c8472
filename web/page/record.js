// The practice record, kept whenever the tutor has written to it (looked at each key wait).
// Every tab of this page works on its own copy of the working folder, so the lines this tab
// added since it last met the store are merged into the stored record inside one transaction
// (the store runs such transactions one after another): no tab's line is lost, whatever the
// order, and the working folder then holds every tab's lines.
import { FOLDER, M, RECORD_FILE, say } from './state.js';
import { bytesOf, findFile, latin1 } from './folder.js';
import { keptBytes, storeWrite } from './store.js';

const recordLines = (text) => text.split('\r\n').filter((line) => line !== '');
let recordBase = '';  // the record as this tab last had it from the store
let recordKept = 0;  // the working folder's record at that moment (its time of change)
let recordQueue = Promise.resolve();

// The record read from the store at the start, now in the working folder at `path`.
export function recordRestored(path, bytes) {
  recordBase = latin1(bytes);
  recordKept = M.FS.stat(path).mtime.getTime();
}
// Lines of `mine` that `base` did not have: what the tutor appended, or, should the file have
// been rewritten, every line beyond those of `base`.
function addedLines(base, mine) {
  if (mine.startsWith(base)) return recordLines(mine.slice(base.length));
  const left = recordLines(base);
  return recordLines(mine).filter((line) => {
    const at = left.indexOf(line);
    if (at < 0) return true;
    left.splice(at, 1);
    return false;
  });
}
function mergeRecord(stored, added, mine) {
  if (!stored) return added.length ? `${added.join('\r\n')}\r\n` : '';
  const lines = added.slice();
  // The heading line this tab's tutor wrote to its empty record: the stored one stands.
  const heading = recordLines(stored)[0];
  if (lines.length && lines[0] === recordLines(mine)[0] && lines[0] === heading) lines.shift();
  const head = stored.endsWith('\r\n') ? stored : `${stored}\r\n`;
  return lines.length ? `${head}${lines.join('\r\n')}\r\n` : head;
}
// Keeps the record now, after any keeping still under way.
export function keepRecord() {
  recordQueue = recordQueue.then(keepRecordNow, keepRecordNow);
  return recordQueue;
}
async function keepRecordNow() {
  const name = M && findFile(RECORD_FILE);
  if (!name) return;
  const path = `${FOLDER}/${name}`;
  const stat = M.FS.stat(path);
  if (stat.mtime.getTime() === recordKept) return;
  const mine = latin1(M.FS.readFile(path));
  const added = addedLines(recordBase, mine);
  let merged = null;
  let setAside = null;
  try {
    await storeWrite((store) => {
      const got = store.get(path);
      got.onsuccess = () => {
        const entry = got.result;
        let stored = '';
        if (entry !== undefined) {
          const bytes = keptBytes(entry);
          if (bytes) {
            stored = latin1(bytes);
          } else {
            // A record this page cannot read is kept beside the new one, never written over.
            setAside = `${path}.unreadable-${Date.now()}`;
            store.put(entry, setAside);
          }
        }
        merged = mergeRecord(stored, added, mine);
        store.put({ timestamp: new Date(), mode: stat.mode, contents: bytesOf(merged) }, path);
      };
    });
  } catch (error) {
    say(`This browser did not keep the practice record (${error.message || error}); "Save the practice record" saves it as a file.`);
    return;
  }
  recordBase = merged;
  if (merged !== mine) M.FS.writeFile(path, bytesOf(merged));
  recordKept = M.FS.stat(path).mtime.getTime();
  if (setAside) {
    say(`The practice record kept in this browser could not be read; it is kept as it was (under ${setAside.slice(FOLDER.length + 1)}), and a new record holds this visit's questions.`);
  }
}
