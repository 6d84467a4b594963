// Backup and restore in a plain browser: the settings dialog's backup downloads one compact JSON
// file with every record and book file; after the library is wiped, restoring that file brings back
// the same records and the same book bytes. A file of another version is refused with nothing
// changed, and the same file can be chosen again right after.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { readLibrary, waitForToast } from "./lib/importing.mjs";
import { makeBooks, preferencesIn, readRecord, seedLibrary } from "./lib/library.mjs";
import { test } from "./lib/harness.mjs";


const books = makeBooks(2, (i) => ({
  bookmarks: [{ page: 3 + i, label: `mark ${i}` }],
  annotations: [
    {
      id: `9a8b7c6d-1111-4222-8333-00000000000${i}`,
      page: 2,
      text: "ياخشى",
      rects: [{ x: 0.1, y: 0.2, width: 0.3, height: 0.04 }],
      note: "",
      color: "green",
      createdAt: "2025-03-02T09:00:00.000Z",
    },
  ],
}));
const snapshot = { id: "5c1d2e3f-0000-4000-8000-000000000001", bookId: books[1].id, page: 4, image: "data:image/png;base64,iVBORw0KGgo=", createdAt: "2025-03-02T10:00:00.000Z" };
const preferences = preferencesIn("en", { goal: 45, quotes: ["Read daily."] });

// The header's settings button in English or, once the library is wiped, in Uyghur.
async function openSettings(t) {
  await t.page.click('.header-actions button:is([aria-label="Settings"], [aria-label="تەڭشەكلەر"])');
  await t.page.locator("dialog.settings-dialog[open]").waitFor();
}

async function wipe(t) {
  await t.page.evaluate(async () => {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open("varek-desk", 1);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    await new Promise((resolve, reject) => {
      const tx = db.transaction(["books", "files", "settings", "snapshots"], "readwrite");
      for (const name of ["books", "files", "settings", "snapshots"]) tx.objectStore(name).clear();
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
    db.close();
    localStorage.clear();
  });
}

async function restore(t, file) {
  await openSettings(t);
  const [chooser] = await Promise.all([t.page.waitForEvent("filechooser"), t.page.click("#settings-backup button.secondary")]);
  await chooser.setFiles(file);
}

test("a backup downloaded from the settings restores the same library after a wipe", async (t) => {
  await seedLibrary(t, books, { files: books.map((b) => b.id), snapshots: [snapshot], preferences });
  const before = await readLibrary(t);

  await openSettings(t);
  const [download] = await Promise.all([t.page.waitForEvent("download"), t.page.click("#settings-backup button.primary")]);
  assert.match(download.suggestedFilename(), /^varek-backup-\d{4}-\d{2}-\d{2}\.json$/);
  const path = await download.path();
  const text = readFileSync(path, "utf8");
  const backup = JSON.parse(text);
  assert.equal(text, JSON.stringify(backup), "compact JSON");
  assert.deepEqual(Object.keys(backup), ["format", "version", "books", "snapshots", "preferences", "stats", "files", "designs", "words"]);
  assert.equal(Buffer.from(backup.files[books[0].id], "base64").toString(), "%PDF-1.4 seeded");
  await waitForToast(t, "Backup exported");
  assert.equal(await t.page.locator("dialog.settings-dialog[open]").count(), 0, "the backup closes the settings");

  await wipe(t);
  await t.page.reload({ waitUntil: "load" });
  await t.page.waitForSelector(".welcome-screen");
  assert.equal((await readLibrary(t)).books.length, 0);

  await restore(t, path);
  await waitForToast(t, "Backup restored");
  await t.page.waitForFunction(() => document.querySelectorAll(".library-panel .book-card").length === 2);
  const after = await readLibrary(t);
  const byId = (list) => [...list].sort((a, b) => a.id.localeCompare(b.id));
  assert.deepEqual(byId(after.books), byId(before.books));
  assert.deepEqual(after.files, before.files);
  assert.equal(after.activeId, null);
  assert.deepEqual(await readRecord(t.page, "snapshots", snapshot.id), snapshot);
  assert.deepEqual(await readRecord(t.page, "settings", "preferences"), preferences);
  assert.equal(await t.page.evaluate(() => document.documentElement.lang), "en");

  // A file of another version changes nothing; the chooser takes the good file again after it.
  const refused = `${path}.v2.json`;
  const { writeFileSync } = await import("node:fs");
  writeFileSync(refused, JSON.stringify({ ...backup, version: 2, books: [] }));
  await restore(t, refused);
  await waitForToast(t, "This is not a valid Varek backup.");
  assert.deepEqual(byId((await readLibrary(t)).books), byId(before.books));
  await restore(t, path);
  await waitForToast(t, "Backup restored");
  assert.equal(await t.page.locator("dialog.interface-hold").count(), 0);
});
