// Keyboard shortcuts and focus mode in the application, in Chromium: focus mode hides all but the
// reader and its exit button sits low in the window's end corner in both directions; Space pages
// the book unless a control has the keyboard's focus, which Space then presses; the arrows page by language
// and step; the zoom keys start from the size shown and keep a converted book within its range;
// snapshot, bookmark, favourite and file keys; a dialog takes every key but Escape.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { choose, readLibrary, reload, startInEnglish } from "./lib/importing.mjs";
import { makePdf } from "./lib/pdfFixtures.mjs";
import { storePreferences } from "./lib/preferences.mjs";

const nine = Buffer.from(makePdf({ pages: Array.from({ length: 9 }, (_, i) => ({ width: 612, height: 792, text: `Quiet page ${i + 1}` })), info: { Title: "Nine" } }));
const notes = Buffer.from(`# Converted\n\n${"A line of plain words to read. ".repeat(40)}\n`);

async function openBook(t, { buffer = nine, name = "nine.pdf", viewport = { width: 1280, height: 900 } } = {}) {
  await t.page.setViewportSize(viewport);
  await startInEnglish(t);
  await choose(t, [{ name, buffer }]);
  await t.page.waitForSelector(".reader-shell");
  if (name.endsWith(".pdf")) await t.page.waitForSelector('.pdf-page.rendered[data-page="1"]');
}

const pageField = (t) => t.page.getByRole("spinbutton", { name: "Page" });
const waitForPage = (t, page) => t.page.waitForFunction((p) => document.querySelector(".page-field")?.value === String(p), page);
const progress = (t) => t.page.evaluate(() => JSON.parse(localStorage.getItem(`progress:${localStorage.getItem("activeBook")}`)));
// Two frames: whatever a key press set in motion has been drawn.
const settle = (t) => t.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

async function goTo(t, page) {
  await pageField(t).fill(String(page));
  await pageField(t).press("Enter");
  await waitForPage(t, page);
  // Away from the field, so that keys reach the reader.
  await t.page.evaluate(() => document.activeElement?.blur());
}

async function setMode(t, mode) {
  await t.page.getByRole("combobox", { name: "Reading mode" }).selectOption(mode);
  await t.page.evaluate(() => document.activeElement?.blur());
}

// Records, after the shortcut listener has run, whether the last key press kept its default.
async function watchDefaults(t) {
  await t.page.evaluate(() => window.addEventListener("keydown", (event) => (window.__keptDefault = !event.defaultPrevented)));
}
const keptDefault = (t) => t.page.evaluate(() => window.__keptDefault);

test("focus mode hides all but the reader; its exit button sits low in the end corner; Escape and the button leave it", async (t) => {
  await openBook(t);
  await t.page.getByRole("button", { name: "Focus mode" }).click();
  await t.page.waitForSelector(".app.focus-mode");
  for (const hidden of [".app-header", ".status-bar", ".library-panel"]) assert.equal(await t.page.locator(hidden).count(), 0, hidden);
  const heading = await t.page.locator(".reader-heading").boundingBox();
  assert.equal(heading.height, 58);
  const exit = t.page.getByRole("button", { name: "Exit focus mode" });
  assert.equal((await exit.textContent()).trim(), "Exit focus mode");
  assert.equal(await exit.locator("svg").count(), 1);
  const box = await exit.boundingBox();
  assert.deepEqual([Math.round(box.x + box.width), Math.round(box.y + box.height)], [1280 - 25, 900 - 20]);
  assert.ok(box.y > heading.y + heading.height, "the button stands clear of the reader's heading");
  // The update notice (54 px above the bottom) and the toast (55 px) in the same corner stay clear of it.
  assert.ok(box.y >= 900 - 54, `the button reaches ${900 - box.y} px above the bottom`);

  await t.page.keyboard.press("Escape");
  await t.page.waitForSelector(".app:not(.focus-mode) .app-header");
  assert.equal(await t.page.locator(".library-panel").count(), 1);

  // The library hidden before focus mode stays hidden after it.
  await t.page.keyboard.press("Control+b");
  await t.page.locator(".library-panel").waitFor({ state: "detached" });
  await t.page.getByRole("button", { name: "Focus mode" }).click();
  await t.page.waitForSelector(".app.focus-mode");
  await exit.click();
  await t.page.waitForSelector(".app:not(.focus-mode) .status-bar");
  assert.equal(await t.page.locator(".library-panel").count(), 0);
  await t.page.keyboard.press("Control+Shift+B");
  await t.page.locator(".library-panel").waitFor();

  // In Uyghur the end side is the left one.
  await storePreferences(t.page, { language: "ug" });
  await reload(t);
  await t.page.waitForSelector('html[dir="rtl"] .pdf-page.rendered');
  await t.page.getByRole("button", { name: "دىققەت ھالىتى" }).click();
  const rtl = await t.page.getByRole("button", { name: "دىققەت ھالىتىدىن چىقىش" }).boundingBox();
  assert.deepEqual([Math.round(rtl.x), Math.round(rtl.y + rtl.height)], [25, 900 - 20]);
});

test("Space pages forward unless a control has the keyboard's focus, which it presses; the arrows page by language and step", async (t) => {
  await openBook(t);
  await watchDefaults(t);
  await setMode(t, "single");
  await t.page.keyboard.press("Space");
  await waitForPage(t, 2);
  assert.equal(await keptDefault(t), false);
  await t.page.keyboard.press("Control+ArrowLeft");
  await waitForPage(t, 3);
  await t.page.keyboard.press("Control+ArrowRight");
  await waitForPage(t, 2);

  // A focused button takes the Space: one press, one page.
  const next = t.page.getByRole("button", { name: "Next page" });
  await next.focus();
  await t.page.keyboard.press("Space");
  await waitForPage(t, 3);
  await settle(t);
  assert.equal(await pageField(t).inputValue(), "3");
  assert.equal(await keptDefault(t), true);
  const previous = t.page.getByRole("button", { name: "Previous page" });
  await previous.focus();
  await t.page.keyboard.press("Shift+Space");
  await waitForPage(t, 2);
  await settle(t);
  assert.equal(await pageField(t).inputValue(), "2");
  // Typed into the page field, Space is the field's.
  await pageField(t).focus();
  await t.page.keyboard.press("Space");
  assert.equal(await keptDefault(t), true);

  // Clicked with the pointer, a button leaves Space to the book: it pages forward, never back.
  await previous.click();
  await waitForPage(t, 1);
  await t.page.keyboard.press("Space");
  await waitForPage(t, 2);
  await settle(t);
  assert.equal(await pageField(t).inputValue(), "2");
  assert.equal(await keptDefault(t), false);

  await setMode(t, "double");
  await goTo(t, 5);
  await t.page.keyboard.press("Space");
  await waitForPage(t, 7);
  await t.page.keyboard.press("Control+ArrowRight");
  await waitForPage(t, 5);
  await goTo(t, 9);
  await t.page.keyboard.press("Space");
  await settle(t);
  assert.equal(await pageField(t).inputValue(), "9");
  assert.equal((await progress(t)).page, 9);
});

test("zoom keys start from the size shown and keep a converted book within 60–250 %", async (t) => {
  await openBook(t);
  await watchDefaults(t);
  const pageWidth = () => t.page.locator('.pdf-page[data-page="1"]').evaluate((box) => box.getBoundingClientRect().width);
  const fitted = await pageWidth();
  const shown = fitted / 612;
  assert.ok(shown > 1.2, `fit width shows the page at ${shown}`);
  await t.page.keyboard.press("Control+=");
  await t.page.waitForFunction(() => document.querySelector("select.fit-choice")?.value === "custom");
  assert.deepEqual(await progress(t), { page: 1, offset: 0, zoom: Math.round((shown + 0.1) * 100) / 100, mode: "continuous", fit: "custom" });
  assert.equal(await keptDefault(t), false);
  await t.page.waitForFunction((before) => document.querySelector('.pdf-page[data-page="1"]').getBoundingClientRect().width > before, fitted);
  await t.page.keyboard.press("Control+-");
  await t.page.waitForFunction((zoom) => JSON.parse(localStorage.getItem(`progress:${localStorage.getItem("activeBook")}`)).zoom === zoom, Math.round(shown * 100) / 100);

  await choose(t, [{ name: "converted.md", buffer: notes }]);
  await t.page.locator(".reader-heading h1", { hasText: "Converted" }).waitFor();
  const readOut = t.page.locator(".zoom-value");
  assert.equal(await readOut.textContent(), "100%");
  for (let i = 0; i < 10; i++) await t.page.keyboard.press("Control+-");
  await t.page.waitForFunction(() => document.querySelector(".zoom-value")?.textContent === "60%");
  await settle(t);
  assert.equal(await readOut.textContent(), "60%");
  assert.equal((await progress(t)).zoom, 0.6);
  for (let i = 0; i < 25; i++) await t.page.keyboard.press("Control+Shift+=");
  await t.page.waitForFunction(() => document.querySelector(".zoom-value")?.textContent === "250%");
  assert.equal((await progress(t)).zoom, 2.5);
});

test("snapshot, bookmark, favourite and file keys; a dialog takes every key but Escape, which also leaves focus mode", async (t) => {
  await openBook(t);
  await watchDefaults(t);
  await t.page.keyboard.press("Control+Shift+S");
  await t.page.locator(".area-notice").waitFor();
  await t.page.keyboard.press("Escape");
  await t.page.locator(".area-notice").waitFor({ state: "detached" });

  await goTo(t, 2);
  await t.page.keyboard.press("Control+Shift+C");
  const preview = t.page.getByRole("dialog", { name: "Your snapshot" });
  await preview.waitFor();
  assert.equal(await preview.locator(".snapshot-size").textContent(), "1275 × 1650");
  // Behind the dialog the book's keys do nothing.
  await t.page.keyboard.press("b");
  await t.page.keyboard.press("Space");
  await t.page.keyboard.press("Escape");
  await preview.waitFor({ state: "detached" });
  assert.equal(await pageField(t).inputValue(), "2");
  assert.equal(await t.page.getByRole("button", { name: "Bookmark this page" }).count(), 1);

  await t.page.keyboard.press("b");
  await t.page.getByRole("button", { name: "Remove bookmark" }).waitFor();
  await t.page.keyboard.press("Shift+B");
  await t.page.getByRole("button", { name: "Bookmark this page" }).waitFor();
  await t.page.keyboard.press("Control+d");
  await t.page.waitForFunction(async () => {
    const request = indexedDB.open("varek-desk", 1);
    const db = await new Promise((resolve) => (request.onsuccess = () => resolve(request.result)));
    const books = await new Promise((resolve) => {
      const all = db.transaction("books").objectStore("books").getAll();
      all.onsuccess = () => resolve(all.result);
    });
    db.close();
    return books[0]?.favorite === true;
  });
  const [chooser] = await Promise.all([t.page.waitForEvent("filechooser"), t.page.keyboard.press("Control+o")]);
  assert.equal(chooser.isMultiple(), true);

  // In focus mode, the note dialog: B types into the note; Escape closes the dialog and leaves focus mode.
  await t.page.getByRole("button", { name: "Focus mode" }).click();
  await t.page.waitForSelector(".app.focus-mode");
  const span = await t.page.$('.pdf-page[data-page="2"] .textLayer span');
  const line = await span.boundingBox();
  await t.page.mouse.move(line.x + 1, line.y + line.height / 2);
  await t.page.mouse.down();
  await t.page.mouse.move(line.x + line.width - 1, line.y + line.height / 2, { steps: 8 });
  await t.page.mouse.up();
  await t.page.click('.selection-menu button:has-text("Save")');
  await t.page.waitForFunction(() => document.activeElement?.matches(".note-dialog textarea"));
  await t.page.keyboard.press("b");
  assert.equal(await t.page.locator(".note-dialog textarea").inputValue(), "b");
  assert.equal(await keptDefault(t), true);
  await t.page.keyboard.press("Escape");
  await t.page.waitForSelector("dialog.note-dialog", { state: "detached" });
  await t.page.waitForSelector(".app:not(.focus-mode)");
  const [book] = (await readLibrary(t)).books;
  assert.deepEqual(book.bookmarks, []);
  assert.deepEqual(book.annotations, []);

  // A converted book has no snapshots: the keys are consumed and do nothing.
  await choose(t, [{ name: "converted.md", buffer: notes }]);
  await t.page.locator(".reader-heading h1", { hasText: "Converted" }).waitFor();
  await t.page.keyboard.press("Control+Shift+S");
  assert.equal(await keptDefault(t), false);
  await t.page.keyboard.press("Control+Shift+C");
  assert.equal(await keptDefault(t), false);
  await settle(t);
  assert.equal(await t.page.locator(".area-notice").count(), 0);
  assert.equal(await preview.count(), 0);
});
