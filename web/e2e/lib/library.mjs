// Helpers of the library end-to-end files: book records written straight into the browser database
// "varek-desk" of the built interface, and records read back from it as the page keeps them.

/** `count` book records titled "Book 0000" upwards, added one minute apart (the last one newest). */
export function makeBooks(count, fields = () => ({})) {
  return Array.from({ length: count }, (_, i) => ({
    id: `00000000-0000-4000-8000-${String(i).padStart(12, "0")}`,
    title: `Book ${String(i).padStart(4, "0")}`,
    author: i % 2 ? "Mira Stone" : "Yusuf Khas Hajib",
    tags: i % 10 === 0 ? ["poetry"] : [],
    hash: i.toString(16).padStart(64, "0"),
    size: 1_572_864,
    pageCount: 200,
    cover: "",
    addedAt: new Date(Date.UTC(2025, 0, 1) + i * 60_000).toISOString(),
    lastOpenedAt: "",
    favorite: i % 7 === 0,
    progress: { page: 1 + (i % 200), offset: 0, zoom: 1, mode: "continuous", fit: "width" },
    bookmarks: [],
    annotations: [],
    ...fields(i),
  }));
}

async function libraryShown(page, count) {
  await page.waitForFunction(
    (n) => document.querySelector(".library-panel .count-pill")?.textContent === String(n),
    count,
  );
}

/**
 * Opens the interface, writes the books, snapshots, preferences (and a small file for each id in
 * `files`) into its browser database, then reloads so the store loads them.
 */
export async function seedLibrary(t, books, { files = [], snapshots = [], preferences } = {}) {
  await t.open("/");
  // The store has opened (and so created) the database once the panel shows.
  await libraryShown(t.page, 0);
  await t.page.evaluate(
    async ({ books, files, snapshots, preferences }) => {
      const db = await new Promise((resolve, reject) => {
        const request = indexedDB.open("varek-desk", 1);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      await new Promise((resolve, reject) => {
        const tx = db.transaction(["books", "files", "settings", "snapshots"], "readwrite");
        for (const book of books) tx.objectStore("books").put(book, book.id);
        for (const id of files) tx.objectStore("files").put(new Blob(["%PDF-1.4 seeded"]), id);
        for (const snapshot of snapshots) tx.objectStore("snapshots").put(snapshot, snapshot.id);
        if (preferences) tx.objectStore("settings").put(preferences, "preferences");
        tx.oncomplete = resolve;
        tx.onerror = () => reject(tx.error);
      });
      db.close();
    },
    { books, files, snapshots, preferences },
  );
  await t.page.reload({ waitUntil: "load" });
  await libraryShown(t.page, books.length);
}

/** Preferences as stored, in the given interface language. */
export const preferencesIn = (language, more = {}) => ({ language, theme: "light", goal: 30, reducedMotion: false, ...more });

/** The record under `id` in a store of the browser database, or null. */
export async function readRecord(page, store, id) {
  return page.evaluate(
    async ({ store, id }) => {
      const db = await new Promise((resolve, reject) => {
        const request = indexedDB.open("varek-desk", 1);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      const value = await new Promise((resolve, reject) => {
        const request = db.transaction(store, "readonly").objectStore(store).get(id);
        request.onsuccess = () => resolve(request.result ?? null);
        request.onerror = () => reject(request.error);
      });
      db.close();
      return value instanceof Blob ? { blobSize: value.size } : value;
    },
    { store, id },
  );
}

/** Polls the stored record until `check` accepts it (writes reach the database a moment later). */
export async function storedRecord(page, store, id, check, what = "stored record") {
  const limit = Date.now() + 5000;
  let record;
  while (Date.now() < limit) {
    record = await readRecord(page, store, id);
    if (check(record)) return record;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`${what} never matched; last: ${JSON.stringify(record)}`);
}
