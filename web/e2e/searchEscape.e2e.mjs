// Escape pressed in the search field closes the search bar, with each of the reader's side panels
// open and with none, and at the end of a long session of keys, snapshots and library use.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { choose, readLibrary, startInEnglish, waitForLibrary, waitForToast } from "./lib/importing.mjs";
import { makePdf } from "./lib/pdfFixtures.mjs";

const book = Buffer.from(makePdf({ pages: ["A river runs here", "Another page"].map((text) => ({ width: 612, height: 792, text })) }));

test("Escape in the search field closes the bar with any side panel open", async (t) => {
  await t.page.setViewportSize({ width: 1280, height: 900 });
  await startInEnglish(t);
  await choose(t, [{ name: "River.pdf", buffer: book }]);
  await t.page.waitForSelector('.pdf-page.rendered[data-page="1"]', { timeout: 20_000 });
  // A kept snapshot, so that the snapshots panel lists a card.
  await t.page.getByRole("button", { name: "Capture full page" }).click();
  const preview = t.page.getByRole("dialog", { name: "Your snapshot" });
  await preview.getByRole("button", { name: "Keep with this book" }).click();
  await preview.waitFor({ state: "detached" });
  for (const panel of [null, "Contents", "Bookmarks", "Notes & highlights", "Snapshots"]) {
    if (panel) {
      await t.page.click(`.reader-heading button[aria-label="${panel}"]`);
      await t.page.waitForSelector(".reader-notes");
    }
    await t.page.keyboard.press("Control+f");
    await t.page.fill(".search-field", "river");
    await t.page.focus(".search-field");
    await t.page.keyboard.press("Escape");
    await t.page.waitForSelector(".search-bar", { state: "detached", timeout: 3000 }).catch(() => {
      throw new Error(`the search bar stayed open with ${panel ?? "no panel"} open`);
    });
    if (panel) await t.page.click(`.reader-heading button[aria-label="${panel}"]`);
  }

  // The bar opened first and the panel after it, the field then clicked into.
  for (const panel of ["Contents", "Bookmarks", "Notes & highlights", "Snapshots"]) {
    await t.page.click('.reader-toolbar button[aria-label="Search in this book"]');
    await t.page.click(`.reader-heading button[aria-label="${panel}"]`);
    await t.page.waitForSelector(".reader-notes");
    await t.page.click(".search-field");
    await t.page.keyboard.type("page");
    await t.page.keyboard.press("Escape");
    await t.page.waitForSelector(".search-bar", { state: "detached", timeout: 3000 }).catch(() => {
      throw new Error(`the search bar stayed open with ${panel} opened after it`);
    });
    await t.page.click(`.reader-heading button[aria-label="${panel}"]`);
  }
});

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

/** Snapshots kept and failed, an area capture, two reading modes, bookmarks, the favourite, the library hidden and searched. */
async function playLongSession(t) {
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

test("Escape in the search field closes the bar after a long session of keys, snapshots and the library", async (t) => {
  await playLongSession(t);
  await t.page.keyboard.press("Control+f");
  await t.page.keyboard.press("Control+f");
  await t.page.waitForFunction(() => document.activeElement?.matches(".search-bar .search-field"));
  await t.page.keyboard.type("Snap 7b");
  await t.page.getByText("No matches in this book.").waitFor();
  await t.page.keyboard.press("Escape");
  await t.page.waitForSelector(".search-bar", { state: "detached", timeout: 3000 }).catch(() => {
    throw new Error("the search bar stayed open after the long session");
  });
  assert.equal(await t.page.evaluate(() => document.activeElement?.matches(".search-field") ?? false), false);
  // Escape keeps the query: the bar opens again with it.
  await t.page.keyboard.press("Control+f");
  assert.equal(await t.page.locator(".search-field").inputValue(), "Snap 7b");
  const [book] = (await readLibrary(t)).books;
  assert.deepEqual([book.bookmarks, book.favorite], [[], false]);
});

test("after the long session, Escape in the search field closes the bar and a celebration shown over it", async (t) => {
  await playLongSession(t);
  // The last page finishes the book: its first-book achievement is celebrated.
  await t.page.getByRole("spinbutton", { name: "Page" }).fill("10");
  await t.page.getByRole("spinbutton", { name: "Page" }).press("Enter");
  await t.page.locator(".celebration-banner").waitFor();
  await t.page.keyboard.press("Control+f");
  await t.page.waitForFunction(() => document.activeElement?.matches(".search-bar .search-field"));
  await t.page.keyboard.type("Snap 7b");
  await t.page.keyboard.press("Escape");
  await t.page.waitForSelector(".search-bar", { state: "detached", timeout: 3000 }).catch(() => {
    throw new Error("the search bar stayed open under the celebration");
  });
  assert.equal(await t.page.locator(".celebration-banner").count(), 0);
});
