// The working folder in the module's file system: its files found whatever their case, setup's
// answer checked, and the reference texts it is seeded with.
import { FOLDER, M, SCREEN_FILE } from './state.js';

export const latin1 = (bytes) => new TextDecoder('latin1').decode(bytes);
export const bytesOf = (text) => Uint8Array.from(text, (ch) => ch.charCodeAt(0));

export function findFile(name) {
  const wanted = name.toLowerCase();
  return M.FS.readdir(FOLDER).find((entry) => entry.toLowerCase() === wanted);
}
// Setup's answer as setup writes it: one adapter number, 0 to 5.
export function screenFileValid() {
  const name = findFile(SCREEN_FILE);
  if (!name) return false;
  const text = latin1(M.FS.readFile(`${FOLDER}/${name}`)).replace(/\x1a[^]*$/, '');
  return /^\s*[0-5]\s*$/.test(text);
}
export async function fetchBytes(path) {
  const response = await fetch(path);
  if (!response.ok) throw new Error(`${path}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}
// The help page as this page's keys have it: the second keys of the function keys are the
// page's Alt+letters, not the terminal's Ctrl+letters (browsers keep Ctrl+T, N and R).
export function helpForThePage(bytes) {
  const lines = latin1(bytes).split('\r\n').map((line) => (/for F1 to F5/.test(line) ? line.replace(/CTRL\+/g, 'ALT+') : line));
  return bytesOf(lines.join('\r\n'));
}
