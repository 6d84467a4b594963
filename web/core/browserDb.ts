// The browser database that stands in for the host's record store and book files when the page runs
// in a plain browser: "varek-desk" version 1, one object store per collection plus "files".

export const browserDbName = "varek-desk";
export const browserDbVersion = 1;
export const browserStores = ["books", "settings", "snapshots", "reading_sessions", "files"] as const;
export type BrowserStore = (typeof browserStores)[number];

/** The key of a converted book's kept pages in "files", beside its bytes under the book id. */
export function pagesKey(id: string): string {
  return `${id}.pages`;
}

let opening: Promise<IDBDatabase> | undefined;

function open(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const factory = (globalThis as { indexedDB?: IDBFactory }).indexedDB;
    if (!factory) {
      reject(new Error("The browser database is not available"));
      return;
    }
    const request = factory.open(browserDbName, browserDbVersion);
    request.onupgradeneeded = () => {
      const db = request.result;
      for (const name of browserStores) {
        if (!db.objectStoreNames.contains(name)) db.createObjectStore(name);
      }
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error("The browser database could not be opened"));
    request.onblocked = () => reject(new Error("The browser database is blocked by another page"));
  });
}

/** Opens the database once per page; a failed opening stays failed until the page is reloaded. */
export function openBrowserDb(): Promise<IDBDatabase> {
  opening ??= open();
  return opening;
}

/** For tests only: forgets the opened database so the next call opens it again. */
export async function resetBrowserDbForTesting(): Promise<void> {
  const previous = opening;
  opening = undefined;
  const db = await previous?.catch(() => undefined);
  db?.close();
}

/**
 * Runs one request on one store in its own transaction and resolves with the request's result once
 * the transaction has committed, so a resolved write is durable.
 */
export async function browserTransaction<T>(
  store: BrowserStore,
  mode: IDBTransactionMode,
  request: (objects: IDBObjectStore) => IDBRequest,
): Promise<T> {
  const db = await openBrowserDb();
  return new Promise<T>((resolve, reject) => {
    const transaction = db.transaction(store, mode);
    const made = request(transaction.objectStore(store));
    transaction.oncomplete = () => resolve(made.result as T);
    transaction.onerror = () => reject(transaction.error ?? made.error ?? new Error("Storage transaction aborted"));
    transaction.onabort = () => reject(transaction.error ?? new Error("Storage transaction aborted"));
  });
}
