// The preferences as the interface keeps them in the browser database, written by a test before it
// loads the interface again.

const defaultPreferences = { language: "en", theme: "light", goal: 30, reducedMotion: false };

/** Replaces the stored preferences with `preferences` over the defaults (English, light, 30 minutes). */
export async function storePreferences(page, preferences = {}) {
  await page.evaluate(
    (value) =>
      new Promise((resolve, reject) => {
        const request = indexedDB.open("varek-desk", 1);
        // On a page that has not opened the database yet, its stores are made as the interface makes them.
        request.onupgradeneeded = () => {
          for (const name of ["books", "settings", "snapshots", "reading_sessions", "files"]) {
            if (!request.result.objectStoreNames.contains(name)) request.result.createObjectStore(name);
          }
        };
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const db = request.result;
          const transaction = db.transaction("settings", "readwrite");
          transaction.objectStore("settings").put(value, "preferences");
          transaction.oncomplete = () => {
            db.close();
            resolve();
          };
          transaction.onerror = () => reject(transaction.error);
        };
      }),
    { ...defaultPreferences, ...preferences },
  );
}
