// Notes, bookmarks and the notes export in the built interface, as a reader uses them in Chromium:
// a selection on a PDF page becomes a green note drawn over the page, still there after a reload,
// and both export formats download; copying says the text was copied; bookmarks list by page.
import assert from "node:assert/strict";
import JSZip from "jszip";
import { test } from "./lib/harness.mjs";
import { choose, readLibrary, reload, startInEnglish, waitForToast } from "./lib/importing.mjs";
import { makePdf } from "./lib/pdfFixtures.mjs";
import { shotsTo } from "./lib/shots.mjs";

const pages = ["Quiet words on the first page", "A second page reads slowly", "The third page ends it"];
const threePages = Buffer.from(makePdf({ pages: pages.map((text) => ({ width: 612, height: 792, text })) }));

// Screenshots of the menu, the dialog and the panels, for a person to look at, when READER_SHOTS
// names a folder.
const shot = shotsTo("READER_SHOTS");

const rendered = (t, page) => t.page.waitForSelector(`.pdf-page.rendered[data-page="${page}"]`, { timeout: 20_000 });

async function openBook(t) {
  await t.page.setViewportSize({ width: 1280, height: 900 });
  await startInEnglish(t);
  await choose(t, [{ name: "Quiet book.pdf", buffer: threePages }]);
  await rendered(t, 1);
}

// Drags over the first line of the page's text layer, as a reader selects with the mouse.
async function selectLine(t, page) {
  const span = await t.page.$(`.pdf-page[data-page="${page}"] .textLayer span`);
  const box = await span.boundingBox();
  await t.page.mouse.move(box.x + 1, box.y + box.height / 2);
  await t.page.mouse.down();
  await t.page.mouse.move(box.x + box.width - 1, box.y + box.height / 2, { steps: 8 });
  await t.page.mouse.up();
  await t.page.waitForSelector(".selection-menu");
  return box;
}

// The box of the line's glyphs, which is what a selection of it measures: a few pixels inside the
// text-layer span's own box, whose height comes from the font's full ascent and descent.
const glyphBox = (t, page) =>
  t.page.$eval(`.pdf-page[data-page="${page}"] .textLayer span`, (span) => {
    const range = document.createRange();
    range.selectNodeContents(span);
    const { x, y, width, height } = range.getBoundingClientRect();
    return { x, y, width, height };
  });

const drawn = (t, page) =>
  t.page.$$eval(`.pdf-page[data-page="${page}"] .highlight-rect`, (rects) => rects.map((r) => r.className));

async function download(t, button) {
  const [file] = await Promise.all([t.page.waitForEvent("download"), t.page.click(`.notes-export button[data-export="${button}"]`)]);
  const chunks = [];
  for await (const chunk of await file.createReadStream()) chunks.push(chunk);
  return { name: file.suggestedFilename(), bytes: Buffer.concat(chunks) };
}

test("a note saved from a selection is drawn, survives a reload and exports as Markdown and Word", async (t) => {
  await openBook(t);
  await selectLine(t, 1);
  const line = await glyphBox(t, 1);
  // Measured where it comes to rest: the menu rises into place.
  await t.page.$eval(".selection-menu", (menu) => Promise.all(menu.getAnimations().map((animation) => animation.finished)));
  const menu = await (await t.page.$(".selection-menu")).boundingBox();
  assert.deepEqual(await t.page.$$eval(".selection-menu button", (buttons) => buttons.map((b) => b.textContent)), ["Save", "Copy", "Add to design", "To word book"]);
  // Centred over the selection, above it or 10 px below it.
  assert.ok(Math.abs(menu.x + menu.width / 2 - (line.x + line.width / 2)) < 2, `menu at ${menu.x}, line at ${line.x}`);
  assert.ok(menu.y + menu.height <= line.y - 9 || menu.y >= line.y + line.height + 9, `menu top ${menu.y}, line top ${line.y}`);

  await shot(t, "selection-menu");
  await t.page.click('.selection-menu button:has-text("Save")');
  const dialog = t.page.getByRole("dialog", { name: "Notes & highlights" });
  // The note can be typed at once.
  await t.page.waitForFunction(() => document.activeElement?.matches(".note-dialog textarea"));
  await dialog.getByRole("button", { name: "Green" }).click();
  assert.equal(await dialog.getByRole("button", { name: "Highlight" }).count(), 1);
  await dialog.getByRole("textbox", { name: "Write your thoughts…" }).fill("Worth reading twice");
  await shot(t, "note-dialog");
  await dialog.getByRole("button", { name: "Save note" }).click();
  await t.page.waitForSelector("dialog.note-dialog", { state: "detached" });
  assert.equal(await t.page.evaluate(() => document.getSelection().toString()), "");
  const marked = await drawn(t, 1);
  assert.ok(marked.length >= 1 && marked.every((c) => c === "highlight-rect green"), `drawn: ${marked}`);
  assert.deepEqual(await drawn(t, 2), []);

  const [stored] = (await readLibrary(t)).books;
  assert.equal(stored.annotations.length, 1);
  assert.match(stored.annotations[0].text, /^Quiet words on the first pag/);
  assert.equal(stored.annotations[0].note, "Worth reading twice");

  await reload(t);
  await rendered(t, 1);
  assert.deepEqual(await drawn(t, 1), marked);

  await t.page.click('.reader-heading button[aria-label="Notes & highlights"]');
  assert.equal(await t.page.textContent(".note-card .card-note"), "Worth reading twice");
  await shot(t, "notes-panel");
  const markdown = await download(t, "md");
  assert.equal(markdown.name, "Quiet book-notes.md");
  const text = stored.annotations[0].text;
  assert.equal(markdown.bytes.toString("utf8"), `# Quiet book\n\n## Page 1\n\n> ${text}\n\nWorth reading twice\n\n## Bookmarks\n\n\n`);

  const word = await download(t, "docx");
  assert.equal(word.name, "Quiet book-notes.docx");
  const zip = await JSZip.loadAsync(word.bytes);
  assert.deepEqual(Object.keys(zip.files), ["[Content_Types].xml", "_rels/.rels", "word/document.xml"]);
  const xml = await zip.file("word/document.xml").async("string");
  assert.ok(xml.includes('<w:highlight w:val="green"/>'));
  assert.ok(xml.includes(">Worth reading twice</w:t>"));
});

test("copying a selection says the text was copied; bookmarks toggle and list by page; Escape in the note dialog clears the selection", async (t) => {
  await t.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: t.origin });
  await openBook(t);
  const line = await selectLine(t, 1);
  await t.page.click('.selection-menu button:has-text("Copy")');
  assert.deepEqual(await waitForToast(t, "Text copied"), { text: "Text copied", error: false, role: "status" });
  assert.match(await t.page.evaluate(() => navigator.clipboard.readText()), /^Quiet words on the first pag/);
  assert.equal(await t.page.$(".selection-menu"), null);

  await selectLine(t, 1);
  await t.page.keyboard.press("Escape");
  await t.page.waitForSelector(".selection-menu", { state: "detached" });
  // Closing the menu leaves the document's selection for other ways of copying.
  assert.match(await t.page.evaluate(() => document.getSelection().toString()), /^Quiet words/);
  // A press on the selected text itself would drag it: the reader clicks beside it first.
  await t.page.mouse.click(line.x + line.width / 2, line.y + 200);
  await selectLine(t, 1);
  await t.page.click('.selection-menu button:has-text("Save")');
  await t.page.waitForSelector("dialog.note-dialog");
  await t.page.keyboard.press("Escape");
  await t.page.waitForSelector("dialog.note-dialog", { state: "detached" });
  assert.equal(await t.page.evaluate(() => document.getSelection().toString()), "");
  assert.equal((await readLibrary(t)).books[0].annotations.length, 0);

  for (const page of [3, 1]) {
    await t.page.evaluate((p) => window.dispatchEvent(new CustomEvent("reader:page", { detail: p })), page);
    await t.page.waitForFunction((p) => document.querySelector(".page-field").value === String(p), page);
    await t.page.click('.reader-toolbar button[aria-label="Bookmark this page"]');
  }
  assert.equal(await t.page.getAttribute(".reader-toolbar button[aria-label='Remove bookmark']", "aria-pressed"), "true");
  await t.page.click('.reader-heading button[aria-label="Bookmarks"]');
  assert.deepEqual(await t.page.$$eval(".bookmark-card .card-main", (cards) => cards.map((c) => c.textContent)), ["Page 1 of 3", "Page 3 of 3"]);
  assert.deepEqual((await readLibrary(t)).books[0].bookmarks.map((b) => b.page), [3, 1]);
  await shot(t, "bookmarks-panel");
  await t.page.click('.bookmark-card .card-main:has-text("Page 3 of 3")');
  await t.page.waitForFunction(() => document.querySelector(".page-field").value === "3");
});
