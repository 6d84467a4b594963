// Search and contents of a PDF in the reader, in Chromium: the search runs in the background with
// its status, marks the matched letters of the text layer, steps through the pages that match and
// says a book may be scanned only when it has no text; the contents come from the PDF's outline.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { toBase64 } from "./lib/pages.mjs";
import { makePdf } from "./lib/pdfFixtures.mjs";
import { printLines } from "./lib/printedPdf.mjs";
import { searchMarkCover } from "./lib/searchMarks.mjs";

const pageText = (i) => (i % 50 === 7 ? `Page ${i} where the River bends` : `Page ${i} of dry land`);
const riverPages = Array.from({ length: 300 }, (_, i) => i + 1).filter((i) => i % 50 === 7);
const outline = [
  { title: "Part one", page: 1, items: [{ title: "The <em>bend</em>", page: 57 }] },
  { title: "Untitled part", items: [{ title: "Dry land", page: 120 }] },
  { title: "Part two", page: 200 },
];
const long = toBase64(makePdf({ pages: Array.from({ length: 300 }, (_, i) => ({ text: pageText(i + 1) })), outline }));
const scanned = toBase64(makePdf({ pages: Array.from({ length: 3 }, () => ({ text: "" })) }));

async function openReader(t, pdf, options) {
  await t.page.setViewportSize({ width: 1100, height: 800 });
  await t.open("/e2e/reader.html");
  await t.page.waitForFunction(() => document.body.dataset.ready === "true");
  await t.page.evaluate(([b64, opts]) => window.readerTest.openReader(b64, opts), [pdf, options]);
}

const rendered = (t, page) => t.page.waitForSelector(`.pdf-page.rendered[data-page="${page}"]`, { timeout: 20_000 });
const storedPage = (t, id) => t.page.evaluate((bookId) => window.readerTest.progressOf(bookId).page, id);
const sorted = (text) => [...text.toLowerCase().replace(/\s/g, "")].sort().join("");

test("a PDF search reports as it goes, marks the text layer and steps through the matching pages", async (t) => {
  await openReader(t, long, { id: "river" });
  await rendered(t, 1);
  await t.page.click('.reader-toolbar button[aria-label="Search in this book"]');
  await t.page.fill(".search-field", "river BENDS");
  // Searching from the first keystroke, without a notice meanwhile.
  assert.equal(await t.page.textContent(".search-status"), "Searching…");
  assert.equal(await t.page.$(".search-notice"), null);
  await t.page.waitForFunction((n) => document.querySelector(".search-status").textContent === `${n} matching pages`, riverPages.length);
  assert.equal(await t.page.textContent(".search-result"), "Page 7 · Page 7 where the River bends");

  // Enter goes to the second result; Shift+Enter twice wraps to the last.
  await t.page.press(".search-field", "Enter");
  await rendered(t, 57);
  assert.equal(await storedPage(t, "river"), 57);
  await t.page.waitForFunction(() => document.querySelectorAll('.pdf-page[data-page="57"] .search-mark').length > 0);
  assert.deepEqual(await searchMarkCover(t.page, 57), { marks: 1, marked: sorted("River bends"), strays: 0 });
  await t.page.press(".search-field", "Shift+Enter");
  await t.page.press(".search-field", "Shift+Enter");
  await rendered(t, riverPages.at(-1));
  assert.equal(await storedPage(t, "river"), riverPages.at(-1));
  assert.match(await t.page.textContent(".search-result"), new RegExp(`^Page ${riverPages.at(-1)} · `));

  // Closed from the toolbar, the bar keeps its query and the page keeps its marks; its own close
  // empties the query and the marks go.
  await t.page.click('.reader-toolbar button[aria-label="Search in this book"]');
  assert.equal(await t.page.$(".search-bar"), null);
  assert.equal((await searchMarkCover(t.page, riverPages.at(-1))).marked, sorted("River bends"));
  await t.page.click('.reader-toolbar button[aria-label="Search in this book"]');
  assert.equal(await t.page.inputValue(".search-field"), "river BENDS");
  await t.page.click('.search-bar button[aria-label="Close"]');
  await t.page.waitForFunction(() => document.querySelectorAll(".search-mark").length === 0);

  // A new query while a search runs: only the new query's pages arrive.
  await t.page.click('.reader-toolbar button[aria-label="Search in this book"]');
  await t.page.fill(".search-field", "dry land");
  // Its first report is in.
  await t.page.waitForSelector(".search-result");
  await t.page.fill(".search-field", "page 299 of");
  await t.page.waitForFunction(() => document.querySelector(".search-status").textContent === "1 matching page");
  assert.equal(await t.page.textContent(".search-result"), "Page 299 · Page 299 of dry land");
});

test("marks cover the matched letters only, in Uyghur, English and mixed lines of a printed PDF", async (t) => {
  const lines = ["ئىككى كىتاب كىچىك", "Kind kites keep skiing", "ھۆججەت (.txt) كىرگۈزۈش 2024"];
  const printed = await printLines(t.context, t.origin, lines);
  await openReader(t, printed.toString("base64"), { id: "printed" });
  await rendered(t, 1);
  await t.page.click('.reader-toolbar button[aria-label="Search in this book"]');
  const cases = [
    // Three matches in the Uyghur line, one in the mixed line's Uyghur word.
    { query: "كى", marked: sorted("كىكىكىكى") },
    { query: "KI", marked: sorted("kikiki") },
    { query: "tx", marked: "tx" },
  ];
  for (const { query, marked } of cases) {
    await t.page.fill(".search-field", query);
    // The marks follow the query as it is typed; wait for this query's letters.
    let cover = await searchMarkCover(t.page, 1);
    for (const until = Date.now() + 10_000; cover.marked !== marked && Date.now() < until; ) {
      await t.page.waitForTimeout(50);
      cover = await searchMarkCover(t.page, 1);
    }
    assert.equal(cover.marked, marked, query);
    assert.equal(cover.strays, 0, `marks of "${query}" reach past the matched letters`);
  }
});

test("a PDF without text may be scanned; an ordinary miss says so plainly", async (t) => {
  await openReader(t, scanned, { id: "scanned" });
  await rendered(t, 1);
  await t.page.click('.reader-toolbar button[aria-label="Search in this book"]');
  await t.page.fill(".search-field", "river");
  await t.page.waitForSelector(".search-notice");
  assert.equal(await t.page.textContent(".search-notice"), "No text found. This PDF may be scanned.");
  assert.equal(await t.page.textContent(".search-status"), "0 matching pages");

  await openReader(t, long, { id: "miss" });
  await rendered(t, 1);
  await t.page.click('.reader-toolbar button[aria-label="Search in this book"]');
  await t.page.fill(".search-field", "glacier");
  await t.page.waitForSelector(".search-notice");
  assert.equal(await t.page.textContent(".search-notice"), "No matches in this book.");
});

test("the contents of a PDF come from its outline, depth first, and lead to their pages", async (t) => {
  await openReader(t, long, { id: "outline", progress: { page: 130 } });
  await rendered(t, 130);
  await t.page.click('button[aria-label="Contents"]');
  await t.page.waitForSelector(".toc-entry");
  const entries = await t.page.$$eval(".toc-entry", (buttons) =>
    buttons.map((b) => [b.querySelector(".toc-title").textContent, Number(b.querySelector(".toc-page").textContent), getComputedStyle(b).paddingInlineStart, b.classList.contains("current")]),
  );
  assert.deepEqual(entries, [
    ["Part one", 1, "8px", false],
    ["The <em>bend</em>", 57, "22px", false],
    ["Dry land", 120, "22px", true],
    ["Part two", 200, "8px", false],
  ]);
  await t.page.click('.toc-entry:has-text("Part two")');
  await rendered(t, 200);
  assert.equal(await storedPage(t, "outline"), 200);
  await t.page.waitForFunction(() => document.querySelector(".toc-entry.current .toc-title")?.textContent === "Part two");
});
