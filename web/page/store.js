// The store: the files kept across visits, in IndexedDB under the names Emscripten's IDBFS used
// (database "/torva", records keyed by path).
const STORE = { name: '/torva', objects: 'FILE_DATA' };

function openStore(upgrade) {
  return new Promise((resolve, reject) => {
    const request = upgrade ? indexedDB.open(STORE.name, upgrade) : indexedDB.open(STORE.name);
    request.onupgradeneeded = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains(STORE.objects)) {
        db.createObjectStore(STORE.objects).createIndex('timestamp', 'timestamp', { unique: false });
      }
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error('the store is held by another tab'));
  });
}
// Runs `apply` on the store in one read-write transaction, and waits for it to complete.
export async function storeWrite(apply) {
  let db = await openStore();
  if (!db.objectStoreNames.contains(STORE.objects)) {
    const version = db.version + 1;
    db.close();
    db = await openStore(version);
  }
  await new Promise((resolve, reject) => {
    const transaction = db.transaction([STORE.objects], 'readwrite');
    apply(transaction.objectStore(STORE.objects));
    transaction.oncomplete = resolve;
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error);
  });
  db.close();
}
// The bytes of a kept file, or null when the record is of another type than the page writes.
export function keptBytes(entry) {
  if (!entry || typeof entry !== 'object') return null;
  return entry.contents instanceof Uint8Array ? entry.contents : null;
}
