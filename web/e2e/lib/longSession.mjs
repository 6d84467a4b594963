// A long reading session in the application, for the tests of what the keys still do at its end:
// snapshots kept and failed, an area capture, two reading modes and back, the bookmark and favourite
// keys, the library hidden and shown, and a letter searched for in it and cleared.
import assert from "node:assert/strict";
import { choose, startInEnglish, waitForLibrary, waitForToast } from "./importing.mjs";
import { makePdf } from "./pdfFixtures.mjs";

const ten = Buffer.from(makePdf({ pages: Array.from({ length: 10 }, (_, i) => ({ width: 612, height: 792, text: `Quiet page ${i + 1}` })), info: { Title: "Ten" } }));

// The next picture the canvas encodes comes back empty, as from an engine that cannot encode it.
const failNextEncoding = (t) =>
  t.page.evaluate(() => {
    const encode = HTMLCanvasElement.prototype.toBlob;
    HTMLCanvasElement.prototype.toBlob = function (callback) {
      HTMLCanvasElement.prototype.toBlob = encode;
      callback(null);
    };
  });

const bookHas = (t, check, what) => waitForLibrary(t, (library) => library.books.length === 1 && check(library.books[0]), what);

/** Room for the session on a loaded machine: it alone takes half a minute. */
export const longSessionTimeout = 180_000;

/** Snapshots kept and failed, an area capture, two reading modes, bookmarks, the favourite, the library hidden and searched. */
export async function playLongSession(t) {
  await t.page.setViewportSize({ width: 1280, height: 900 });
  await startInEnglish(t);
  await choose(t, [{ name: "ten.pdf", buffer: ten }]);
  await t.page.waitForSelector('.pdf-page.rendered[data-page="1"]', { timeout: 20_000 });
  const preview = t.page.getByRole("dialog", { name: "Your snapshot" });
  await t.page.keyboard.press("Control+Shift+C");
  await preview.getByRole("button", { name: "Keep with this book" }).click();
  await preview.waitFor({ state: "detached" });
  await failNextEncoding(t);
  await t.page.keyboard.press("Control+Shift+C");
  assert.equal((await waitForToast(t, "This page could not be rendered.")).error, true);
  assert.equal(await preview.count(), 0);

  await t.page.getByRole("button", { name: "Snapshots", exact: true }).click();
  await t.page.locator('aside[data-panel="snapshots"] .snapshot-card').waitFor();

  await t.page.keyboard.press("Control+Shift+S");
  await t.page.locator(".area-notice").waitFor();
  const box = await t.page.locator('.pdf-page[data-page="1"]').boundingBox();
  await t.page.mouse.move(box.x + 100, box.y + 100);
  await t.page.mouse.down();
  await t.page.mouse.move(box.x + 200, box.y + 180, { steps: 4 });
  await t.page.mouse.up();
  await preview.waitFor();
  await t.page.keyboard.press("Escape");
  await preview.waitFor({ state: "detached" });

  const mode = t.page.getByRole("combobox", { name: "Reading mode" });
  for (const choice of ["double", "continuous"]) {
    await mode.selectOption(choice);
    await bookHas(t, (book) => book.progress.mode === choice, `the mode ${choice}`);
  }
  // A click on the page takes the focus from the list, so that the book's keys reach the reader.
  await t.page.mouse.click(box.x + box.width / 2, box.y + box.height * 0.8);
  for (const [key, check, what] of [
    ["b", (book) => book.bookmarks.length === 1, "a bookmark"],
    ["b", (book) => book.bookmarks.length === 0, "no bookmark"],
    ["Control+d", (book) => book.favorite, "the favourite flag"],
    ["Control+d", (book) => !book.favorite, "the favourite flag off"],
  ]) {
    await t.page.keyboard.press(key);
    await bookHas(t, check, what);
  }

  await t.page.keyboard.press("Control+Shift+B");
  await t.page.waitForSelector(".library-panel", { state: "detached" });
  await t.page.keyboard.press("Control+Shift+B");
  const librarySearch = t.page.locator(".library-search input");
  await librarySearch.click();
  await t.page.keyboard.type("q");
  await t.page.locator(".library-panel .book-open").waitFor({ state: "detached" });
  await t.page.keyboard.press("Backspace");
  await t.page.locator(".library-panel .book-open").waitFor();
}
