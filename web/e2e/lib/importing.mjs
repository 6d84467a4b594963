// Helpers of the import tests: the interface started in English, files handed to its picker or
// dropped on its window, and the library as the browser database holds it.
import assert from "node:assert/strict";
import { storePreferences } from "./preferences.mjs";

/** Opens the interface (or the test page at `url`), stores English as its language and loads it again. */
export async function startInEnglish(t, url = "/") {
  await t.open(url);
  await t.page.waitForSelector(".welcome-screen");
  await storePreferences(t.page);
  await reload(t);
  await t.page.waitForFunction(() => document.documentElement.lang === "en");
}

export async function reload(t) {
  await t.page.reload({ waitUntil: "load" });
  await t.page.waitForFunction(() => (document.getElementById("root")?.childElementCount ?? 0) > 0);
}

/** Files as the picker hands them over: { name, buffer }. */
export async function choose(t, files) {
  await t.page.setInputFiles(
    "input[type=file][multiple]",
    files.map(({ name, buffer }) => ({ name, mimeType: "application/octet-stream", buffer })),
  );
}

/** Drops the files on the window, each batch in its own drop; all batches in one go of the page. */
export async function drop(t, ...batches) {
  await t.page.evaluate(
    (encoded) => {
      const app = document.querySelector(".app");
      for (const batch of encoded) {
        const transfer = new DataTransfer();
        for (const { name, base64 } of batch) {
          const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
          transfer.items.add(new File([bytes], name));
        }
        app.dispatchEvent(new DragEvent("dragenter", { dataTransfer: transfer, bubbles: true, cancelable: true }));
        app.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }
    },
    batches.map((files) => files.map(({ name, buffer }) => ({ name, base64: Buffer.from(buffer).toString("base64") }))),
  );
}

/** Every book record, with the size and SHA-256 of its stored file, and the active book's id. */
export function readLibrary(t) {
  return t.page.evaluate(async () => {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open("varek-desk", 1);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const all = (store) =>
      new Promise((resolve, reject) => {
        const request = db.transaction(store).objectStore(store).getAll();
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    // Keys and values of the files in one transaction, so a file stored meanwhile cannot split them.
    const storedFiles = () =>
      new Promise((resolve, reject) => {
        const objects = db.transaction("files").objectStore("files");
        const keys = objects.getAllKeys();
        const values = objects.getAll();
        values.onsuccess = () => resolve([keys.result, values.result]);
        values.onerror = () => reject(values.error);
      });
    const books = await all("books");
    const [fileIds, blobs] = await storedFiles();
    const files = {};
    for (let i = 0; i < fileIds.length; i++) {
      const bytes = new Uint8Array(await blobs[i].arrayBuffer());
      const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
      files[fileIds[i]] = { size: bytes.length, sha256: Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("") };
    }
    db.close();
    return { books, files, activeId: localStorage.getItem("activeBook") };
  });
}

/** Polls until `check` (given the library) answers something truthy, and returns that. */
export async function waitForLibrary(t, check, what, ms = 20_000) {
  const end = Date.now() + ms;
  let last;
  while (Date.now() < end) {
    last = await readLibrary(t);
    const answer = check(last);
    if (answer) return answer;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`timed out waiting for ${what}; library: ${JSON.stringify(last?.books.map((b) => b.title))}`);
}

/** Waits for the book with this hash to be stored and activated (its opening stamp written). */
export function waitForBook(t, hash) {
  return waitForLibrary(t, (library) => library.books.find((b) => b.hash === hash && b.lastOpenedAt), `the book ${hash.slice(0, 8)}`);
}

/** The toast now shown: { text, error }, or null. */
export function toast(t) {
  return t.page.evaluate(() => {
    const element = document.querySelector(".toast");
    return element ? { text: element.textContent.trim(), error: element.classList.contains("error"), role: element.getAttribute("role") } : null;
  });
}

export async function waitForToast(t, text) {
  await t.page.waitForFunction((expected) => document.querySelector(".toast")?.textContent.trim() === expected, text);
  return toast(t);
}

export async function dismissToast(t) {
  const close = t.page.locator(".toast .toast-close");
  if (await close.count()) await close.click();
}

/** Waits until no long operation is shown and no password is asked for. */
export async function waitUntilIdle(t) {
  await t.page.waitForFunction(() => !document.querySelector(".busy-pill") && !document.querySelector("dialog.password-dialog"));
}

export const newBookProgress = { page: 1, offset: 0, zoom: 1, mode: "continuous", fit: "width" };
export const recordFields = ["id", "title", "author", "tags", "hash", "size", "pageCount", "cover", "format", "addedAt", "lastOpenedAt", "favorite", "progress", "bookmarks", "annotations"];

/** The record of a freshly imported and activated book, and its stored file. */
export function assertNewBook(library, record, buffer, expected) {
  assert.deepEqual(Object.keys(record).slice(0, recordFields.length), recordFields);
  assert.match(record.id, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  assert.deepEqual(
    { title: record.title, author: record.author, format: record.format, pageCount: record.pageCount, size: record.size },
    { title: expected.title, author: expected.author, format: expected.format, pageCount: expected.pageCount, size: buffer.length },
  );
  assert.match(record.cover, /^data:image\/webp;base64,/);
  assert.deepEqual([record.tags, record.bookmarks, record.annotations, record.favorite], [[], [], [], false]);
  assert.deepEqual(record.progress, newBookProgress);
  assert.match(record.addedAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  assert.equal(record.status, "reading");
  assert.deepEqual(library.files[record.id], { size: buffer.length, sha256: record.hash });
}
