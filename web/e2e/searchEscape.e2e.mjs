// Escape pressed in the search field closes the search bar, with each of the reader's side panels
// open and with none, and at the end of a long session of keys, snapshots and library use.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { choose, readLibrary, startInEnglish } from "./lib/importing.mjs";
import { longSessionTimeout, playLongSession } from "./lib/longSession.mjs";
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
}, { timeout: 120_000 });

test("Escape in the search field closes the bar after a long session of keys, snapshots and the library", async (t) => {
  await playLongSession(t);
  await t.page.keyboard.press("Control+f");
  await t.page.keyboard.press("Control+f");
  await t.page.waitForFunction(() => document.activeElement?.matches(".search-bar .search-field"));
  await t.page.keyboard.type("Snap 7b");
  await t.page.getByText("No matches in this book.").waitFor();
  await t.page.keyboard.press("Escape");
  await t.page.waitForSelector(".search-bar", { state: "detached" }).catch(() => {
    throw new Error("the search bar stayed open after the long session");
  });
  assert.equal(await t.page.evaluate(() => document.activeElement?.matches(".search-field") ?? false), false);
  // Escape keeps the query: the bar opens again with it.
  await t.page.keyboard.press("Control+f");
  assert.equal(await t.page.locator(".search-field").inputValue(), "Snap 7b");
  const [book] = (await readLibrary(t)).books;
  assert.deepEqual([book.bookmarks, book.favorite], [[], false]);
}, { timeout: longSessionTimeout });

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
  await t.page.waitForSelector(".search-bar", { state: "detached" }).catch(() => {
    throw new Error("the search bar stayed open under the celebration");
  });
  assert.equal(await t.page.locator(".celebration-banner").count(), 0);
}, { timeout: longSessionTimeout });
