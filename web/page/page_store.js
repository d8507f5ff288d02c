// What the page keeps in this browser, and only when the player asks for it: the last ROM
// (IndexedDB, opt-in) and the last codes made (localStorage). Nothing here leaves the device.

const DB_NAME = 'QuelmRandomizer';
const ROM_STORE = 'rom';
const ROM_KEY = 'last';
const HISTORY_KEY = 'QuelmRandomizer/History';
export const HISTORY_LENGTH = 10;

function openDb() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(DB_NAME, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(ROM_STORE);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

async function withStore(mode, act) {
  const db = await openDb();
  try {
    return await new Promise((resolve, reject) => {
      const transaction = db.transaction(ROM_STORE, mode);
      const request = act(transaction.objectStore(ROM_STORE));
      transaction.oncomplete = () => resolve(request.result);
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  } finally {
    db.close();
  }
}

// The ROM kept last, as { name, bytes (ArrayBuffer), size }, or null.
export async function readRememberedRom() {
  try {
    return (await withStore('readonly', (store) => store.get(ROM_KEY))) || null;
  } catch {
    return null;  // storage refused (private mode, quota): nothing is remembered
  }
}

export async function rememberRom(name, bytes) {
  await withStore('readwrite', (store) =>
    store.put({ name, bytes: bytes.slice(0), size: bytes.byteLength }, ROM_KEY));
}

export async function forgetRom() {
  try {
    await withStore('readwrite', (store) => store.delete(ROM_KEY));
  } catch {
    // Nothing was kept.
  }
}

// The codes made last, most recent first: [{ code, date (ISO text) }].
export function readHistory(storage) {
  try {
    const list = JSON.parse(storage.getItem(HISTORY_KEY) || '[]');
    return Array.isArray(list)
      ? list.filter((entry) => entry && typeof entry.code === 'string' &&
                               typeof entry.date === 'string').slice(0, HISTORY_LENGTH)
      : [];
  } catch {
    return [];
  }
}

// Puts `code` first (once), keeps HISTORY_LENGTH entries, and returns the new list.
export function addToHistory(storage, code, date) {
  const list = [{ code, date: date.toISOString() },
                ...readHistory(storage).filter((entry) => entry.code !== code)]
    .slice(0, HISTORY_LENGTH);
  try {
    storage.setItem(HISTORY_KEY, JSON.stringify(list));
  } catch {
    // Not kept; the list still shows this visit's codes.
  }
  return list;
}
