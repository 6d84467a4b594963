// A converted book's kept pages in the plain-browser build, in Chromium: the import keeps them
// beside the book's bytes, a reload opens the book from them alone, damaged ones are made again
// from the book, and removing the book removes them.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { choose, reload, startInEnglish } from "./lib/importing.mjs";
import { riversEpub } from "./lib/textBooks.mjs";

// The "files" store's entries of the active book: its bytes and its kept pages, as byte lists.
function storedFiles(t) {
  return t.page.evaluate(async () => {
    const id = localStorage.getItem("activeBook");
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open("varek-desk", 1);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const get = (key) =>
      new Promise((resolve, reject) => {
        const request = db.transaction("files").objectStore("files").get(key);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    const bytes = async (blob) => (blob ? Array.from(new Uint8Array(await blob.arrayBuffer())) : null);
    const result = { id, book: await bytes(await get(id)), pages: await bytes(await get(`${id}.pages`)) };
    db.close();
    return result;
  });
}

// Replaces what the "files" store holds under the active book's id (or its pages' key).
function replaceFile(t, pagesToo, bytes) {
  return t.page.evaluate(
    async ([pages, content]) => {
      const id = localStorage.getItem("activeBook");
      const db = await new Promise((resolve, reject) => {
        const request = indexedDB.open("varek-desk", 1);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      await new Promise((resolve, reject) => {
        const transaction = db.transaction("files", "readwrite");
        transaction.objectStore("files").put(new Blob([new Uint8Array(content)]), pages ? `${id}.pages` : id);
        transaction.oncomplete = resolve;
        transaction.onerror = () => reject(transaction.error);
      });
      db.close();
    },
    [pagesToo, bytes],
  );
}

async function waitForKeptPages(t, not) {
  for (let tries = 0; tries < 200; tries++) {
    const files = await storedFiles(t);
    if (files.pages && JSON.stringify(files.pages) !== JSON.stringify(not)) return files;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error("the book's pages were never kept");
}

const firstPageText = (t) => t.page.$eval('.text-page[data-page="1"]', (page) => page.textContent.trim());

test("a converted book opens from its kept pages, makes damaged ones again, and loses them with the book", async (t) => {
  await startInEnglish(t);
  await choose(t, [{ name: "Rivers.epub", buffer: await riversEpub() }]);
  await t.page.waitForSelector('.text-page[data-page="1"]');
  const shown = await firstPageText(t);
  assert.match(shown, /The Source/);
  const kept = await waitForKeptPages(t);

  // The book's own bytes made useless: an opening that converted them again would fail.
  await replaceFile(t, false, [1, 2, 3]);
  await reload(t);
  await t.page.waitForSelector('.text-page[data-page="1"]');
  assert.equal(await firstPageText(t), shown);
  assert.equal(await t.page.$(".toast.error"), null);

  // Damaged pages are made again from the book file, and kept anew.
  await replaceFile(t, false, kept.book);
  const damaged = [...kept.pages];
  damaged[damaged.length - 5] ^= 1;
  await replaceFile(t, true, damaged);
  await reload(t);
  await t.page.waitForSelector('.text-page[data-page="1"]');
  assert.equal(await firstPageText(t), shown);
  const rebuilt = await waitForKeptPages(t, damaged);
  assert.deepEqual(rebuilt.pages, kept.pages);

  // Removed with the book.
  await t.page.getByRole("button", { name: "Book details: Rivers of Ink" }).click();
  await t.page.getByRole("button", { name: "Remove from library" }).click();
  const confirm = t.page.getByRole("dialog", { name: "Remove from library" });
  await confirm.getByRole("button", { name: "Remove", exact: true }).click();
  await confirm.waitFor({ state: "detached" });
  await t.page.evaluate((id) => localStorage.setItem("activeBook", id), rebuilt.id);
  assert.deepEqual(await storedFiles(t), { id: rebuilt.id, book: null, pages: null });
});
