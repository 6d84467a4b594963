// Uyghur PDFs from the three producers a reader on Linux meets (Chromium's print, LibreOffice,
// Pango with cairo) and scans made searchable by Tesseract and OCRmyPDF, in the built interface: a
// line dragged over either way and saved as a highlight stores its words as written and the notes
// export quotes them, Copy and Ctrl+C put the same on the clipboard, and search marks a phrase's
// letters; on a scan the marks and the highlight lie on the words of the page image.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { test } from "./lib/harness.mjs";
import { choose, readLibrary, startInEnglish, waitForToast } from "./lib/importing.mjs";
import { offTopLine } from "./lib/pageInk.mjs";
import { searchMarkCover } from "./lib/searchMarks.mjs";

const fixtures = path.join(path.dirname(new URL(import.meta.url).pathname), "..", "reader", "pdfText", "fixtures");
const firstLine = "تارماق تىزىملىكنى يوشۇرۇشنىڭ كېچىكىشى";
const rendered = (t, page) => t.page.waitForSelector(`.pdf-page.rendered[data-page="${page}"]`, { timeout: 20_000 });

async function openFixture(t, producer) {
  await t.page.setViewportSize({ width: 1280, height: 900 });
  await startInEnglish(t);
  await choose(t, [{ name: `${producer}.pdf`, buffer: readFileSync(path.join(fixtures, `uyghur-${producer}.pdf`)) }]);
  await rendered(t, 1);
}

// Drags over the whole of the page's top line of text with the mouse, from the point where the
// browser puts the caret before the line's first span (document order) to the point where it puts it
// after its last: producers give a line's glyphs in visual or in logical order, and a right-to-left
// glyph's caret stands at its right edge before it and at its left edge after it.
async function dragTopLine(t) {
  const line = await t.page.$$eval('.pdf-page[data-page="1"] .textLayer span', (spans) => {
    const shown = spans.filter((span) => span.textContent && span.getBoundingClientRect().width > 0);
    const top = Math.min(...shown.map((span) => span.getBoundingClientRect().top));
    const onLine = shown.filter((span) => span.getBoundingClientRect().top < top + 4);
    const pointAt = (span, offset) => {
      const box = span.getBoundingClientRect();
      const y = box.top + box.height / 2;
      for (let x = box.left + 0.5; x < box.right; x += 0.5) {
        const caret = document.caretRangeFromPoint(x, y);
        if (caret?.startContainer === span.firstChild && caret.startOffset === offset) return { x, y };
      }
      throw new Error(`no caret at ${offset} in "${span.textContent}"`);
    };
    const last = onLine.at(-1);
    return { from: pointAt(onLine[0], 0), to: pointAt(last, last.textContent.length) };
  });
  await t.page.mouse.move(line.from.x, line.from.y);
  await t.page.mouse.down();
  await t.page.mouse.move(line.to.x, line.to.y, { steps: 12 });
  await t.page.mouse.up();
  await t.page.waitForSelector(".selection-menu");
}

// Drags over the page's top line of text as a reader of a right-to-left line does: from a pixel inside
// its right end to a pixel inside its left end.
async function dragTopLineLeftwards(t) {
  const line = await t.page.$$eval('.pdf-page[data-page="1"] .textLayer span', (spans) => {
    const boxes = spans.filter((span) => span.textContent.trim()).map((span) => span.getBoundingClientRect()).filter((box) => box.width > 0);
    const top = Math.min(...boxes.map((box) => box.top));
    const onLine = boxes.filter((box) => box.top < top + 4);
    const y = onLine[0].top + onLine[0].height / 2;
    return { from: { x: Math.max(...onLine.map((box) => box.right)) - 1, y }, to: { x: Math.min(...onLine.map((box) => box.left)) + 1, y } };
  });
  await t.page.mouse.move(line.from.x, line.from.y);
  await t.page.mouse.down();
  await t.page.mouse.move(line.to.x, line.to.y, { steps: 12 });
  await t.page.mouse.up();
  await t.page.waitForSelector(".selection-menu");
}

// Copy, Ctrl+C after the same drag again, and Save: each must take the top line as written.
async function copyAndSaveTopLine(t, drag) {
  await t.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: t.origin });
  await drag(t);
  await t.page.click('.selection-menu button:has-text("Copy")');
  await waitForToast(t, "Text copied");
  assert.equal(await t.page.evaluate(() => navigator.clipboard.readText()), firstLine);

  await drag(t);
  await t.page.evaluate(() => navigator.clipboard.writeText(""));
  await t.page.keyboard.press("Control+c");
  assert.equal(await t.page.evaluate(() => navigator.clipboard.readText()), firstLine);

  const annotations = await saveHighlight(t);
  assert.deepEqual(annotations.map((annotation) => annotation.text), [firstLine]);
  // One box for the line, however many glyph boxes the producer's page gives.
  assert.equal(annotations[0].rects.length, 1);
}

async function saveHighlight(t) {
  await t.page.click('.selection-menu button:has-text("Save")');
  const dialog = t.page.getByRole("dialog", { name: "Notes & highlights" });
  await dialog.getByRole("button", { name: "Highlight" }).click();
  await t.page.waitForSelector("dialog.note-dialog", { state: "detached" });
  return (await readLibrary(t)).books[0].annotations;
}

for (const producer of ["chromium", "libreoffice", "cairo", "tesseract", "ocrmypdf"]) {
  test(`a line of a ${producer} PDF dragged over from its right end to its left end is copied and highlighted whole`, async (t) => {
    await openFixture(t, producer);
    await copyAndSaveTopLine(t, dragTopLineLeftwards);
    // The highlight's box lies on the top line of the page image.
    await t.page.waitForSelector('.pdf-page[data-page="1"] .highlight-rect');
    const box = await t.page.$eval('.pdf-page[data-page="1"] .highlight-rect', (rect) => rect.getBoundingClientRect().toJSON());
    assert.equal(await offTopLine(t.page, 1, box), "");
  });
}

for (const producer of ["tesseract", "ocrmypdf"]) {
  test(`search marks lie on the matched words of a ${producer} scan`, async (t) => {
    await openFixture(t, producer);
    await t.page.click('.reader-toolbar button[aria-label="Search in this book"]');
    await t.page.fill(".search-field", "تىزىملىكنى");
    await t.page.waitForFunction(() => document.querySelector(".search-status")?.textContent === "1 matching page");
    await t.page.waitForFunction(() => document.querySelectorAll('.pdf-page[data-page="1"] .search-mark').length > 0);
    const cover = await searchMarkCover(t.page, 1);
    assert.equal(cover.marked, [..."تىزىملىكنى"].sort().join(""));
    assert.equal(cover.strays, 0);
    const marks = await t.page.$$eval('.pdf-page[data-page="1"] .search-mark', (all) => all.map((mark) => mark.getBoundingClientRect().toJSON()));
    assert.equal(marks.length, 1);
    for (const mark of marks) assert.equal(await offTopLine(t.page, 1, mark), "");
  });
}

for (const producer of ["chromium", "libreoffice", "cairo"]) {
  test(`a line of a ${producer} PDF is highlighted, exported and copied as written`, async (t) => {
    await openFixture(t, producer);
    await copyAndSaveTopLine(t, dragTopLine);

    // The notes export quotes the same words.
    await t.page.click('.reader-heading button[aria-label="Notes & highlights"]');
    const [file] = await Promise.all([t.page.waitForEvent("download"), t.page.click('.notes-export button[data-export="md"]')]);
    const chunks = [];
    for await (const chunk of await file.createReadStream()) chunks.push(chunk);
    assert.match(Buffer.concat(chunks).toString("utf8"), new RegExp(`\\n> ${firstLine}\\n`));
  });

  test(`search marks the letters of a phrase across a line's end in a ${producer} PDF`, async (t) => {
    await openFixture(t, producer);
    await t.page.click('.reader-toolbar button[aria-label="Search in this book"]');
    await t.page.fill(".search-field", "تىلى ناھايىتى");
    await t.page.waitForFunction(() => document.querySelector(".search-status")?.textContent === "1 matching page");
    assert.match(await t.page.textContent(".search-result"), /^Page 1 · .*تىلى ناھايىتى/);
    assert.equal(await t.page.getAttribute(".search-snippet", "dir"), "rtl");
    await t.page.waitForFunction(() => document.querySelectorAll('.pdf-page[data-page="1"] .search-mark').length > 0);
    const cover = await searchMarkCover(t.page, 1);
    assert.equal(cover.marked, [..."تىلىناھايىتى"].sort().join(""));
    assert.equal(cover.strays, 0);
  });
}
