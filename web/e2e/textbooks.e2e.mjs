// Converted books in the application, in Chromium: an EPUB and a long text open at their saved page,
// take the reading settings live, are searched with marks on their pages, and are navigated by
// their contents down to an anchor inside a page.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { choose, readLibrary, reload, startInEnglish } from "./lib/importing.mjs";
import { longText, riversEpub } from "./lib/textBooks.mjs";
import { shotsTo } from "./lib/shots.mjs";

const shot = shotsTo("READER_SHOTS");

const frames = (t, count) =>
  t.page.evaluate((n) => new Promise((resolve) => {
    const next = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => next(left - 1)));
    next(n);
  }), count);

async function importBook(t, name, buffer) {
  await t.page.setViewportSize({ width: 1280, height: 900 });
  await startInEnglish(t);
  await choose(t, [{ name, buffer }]);
  await t.page.waitForSelector(".text-page");
}

const activeProgress = (t) =>
  t.page.evaluate(() => {
    const id = localStorage.getItem("activeBook");
    return JSON.parse(localStorage.getItem(`progress:${id}`) ?? "null");
  });

// The page whose slot holds the viewport's top edge (its band starts 24 px above the slot).
const pageAtTop = (t) =>
  t.page.evaluate(() => {
    const viewport = document.querySelector(".pdf-viewport").getBoundingClientRect();
    for (const slot of document.querySelectorAll(".page-slot")) {
      const box = slot.getBoundingClientRect();
      if (box.top - 24 <= viewport.top + 1 && box.bottom > viewport.top + 1) return Number(slot.dataset.slot);
    }
    return null;
  });

const highlighted = (t, name) =>
  t.page.evaluate((n) => {
    const highlight = CSS.highlights.get(n);
    return highlight ? [...highlight].map((range) => ({ text: range.toString(), page: Number(range.startContainer.parentElement.closest(".text-page").dataset.page) })) : [];
  }, name);

const storedReading = (t) =>
  t.page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const request = indexedDB.open("varek-desk", 1);
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const get = request.result.transaction("settings").objectStore("settings").get("preferences");
          get.onsuccess = () => {
            request.result.close();
            resolve(get.result?.reading);
          };
          get.onerror = () => reject(get.error);
        };
      }),
  );

test("an EPUB: contents lead to an anchor inside a page, search marks its match, and the page holds over a reload", async (t) => {
  await importBook(t, "Rivers.epub", await riversEpub());

  // Contents: titles as text, nested entries indented, the current one marked.
  await t.page.click('button[aria-label="Contents"]');
  const entries = () =>
    t.page.$$eval(".toc-entry", (buttons) =>
      buttons.map((b) => [b.querySelector(".toc-title").textContent, Number(b.querySelector(".toc-page").textContent), getComputedStyle(b).paddingInlineStart, b.getAttribute("aria-current")]),
    );
  assert.deepEqual(await entries(), [
    ["The Source <b>", 1, "8px", "true"],
    ["The Delta", 2, "8px", null],
    ['Deep "water"', 4, "22px", null],
    ["The Sea", 6, "8px", null],
  ]);
  await t.page.click('.toc-entry:has-text("Deep")');
  // The anchor's heading stands 24 px below the viewport's top, inside page 4.
  await t.page.waitForFunction(() => {
    const heading = document.querySelector('.text-page[data-page="4"] [data-anchor="deep-water"]');
    const viewport = document.querySelector(".pdf-viewport");
    return heading && Math.abs(heading.getBoundingClientRect().top - viewport.getBoundingClientRect().top - 24) <= 1;
  });
  await t.page.waitForFunction(() => document.querySelector(".toc-entry.current .toc-title")?.textContent === 'Deep "water"');
  const left = await activeProgress(t);
  assert.equal(left.page, 4);
  assert.ok(left.offset > 0, `offset ${left.offset}`);
  await shot(t, "epub-anchor");

  // Search: a query without the capital's dot finds the Turkish İ, marks it and steps to its page.
  await t.page.click('.reader-toolbar button[aria-label="Search in this book"]');
  assert.equal(await t.page.evaluate(() => document.activeElement?.getAttribute("aria-label")), "Search in this book");
  await t.page.fill(".search-field", "istanbul hills");
  await t.page.waitForSelector(".search-result");
  assert.equal(await t.page.textContent(".search-status"), "1 matching page");
  assert.equal(await t.page.textContent(".search-result"), "Page 1 · The Source The river starts in İSTANBUL hills, say the old maps. Read the far shore or the top later.");
  await t.page.press(".search-field", "Enter");
  await t.page.waitForFunction(() => JSON.parse(localStorage.getItem(`progress:${localStorage.getItem("activeBook")}`)).page === 1);
  await t.page.waitForFunction(() => CSS.highlights.has("varek-search"));
  assert.deepEqual(await highlighted(t, "varek-search"), [{ text: "İSTANBUL hills", page: 1 }]);
  await shot(t, "epub-search");
  // A miss in a converted book is an ordinary miss, never a scanned PDF.
  await t.page.fill(".search-field", "glacier");
  await t.page.waitForSelector(".search-notice");
  assert.equal(await t.page.textContent(".search-notice"), "No matches in this book.");
  assert.equal(await t.page.textContent(".search-status"), "0 matching pages");
  // The words of two paragraphs stay apart: a phrase across them is found and marked on its words,
  // and a word made of the end of one and the start of the next is neither found nor marked.
  await t.page.fill(".search-field", "old maps. read the");
  await t.page.waitForFunction(() => document.querySelector(".search-status")?.textContent === "1 matching page" && CSS.highlights.get("varek-search")?.size === 1);
  assert.deepEqual(await highlighted(t, "varek-search"), [{ text: "old maps.Read the", page: 1 }]);
  await t.page.fill(".search-field", "maps.read");
  await t.page.waitForSelector(".search-notice");
  assert.equal(await t.page.textContent(".search-status"), "0 matching pages");
  assert.equal(await t.page.evaluate(() => CSS.highlights.get("varek-search")?.size ?? 0), 0);
  await t.page.fill(".search-field", "   ");
  await t.page.waitForFunction(() => !document.querySelector(".search-notice"));
  // The bar's own close empties the query, and the marks go with it.
  await t.page.fill(".search-field", "water");
  await t.page.waitForFunction(() => CSS.highlights.get("varek-search")?.size > 0);
  await t.page.click('.search-bar button[aria-label="Close"]');
  await t.page.waitForFunction(() => !CSS.highlights.has("varek-search"));
  assert.equal(await t.page.$(".search-bar"), null);

  // Links inside the book lead nowhere, by mouse or by keyboard: every click on one is cancelled.
  const start = t.page.url();
  await t.page.evaluate(() => {
    window.linkClicks = [];
    window.addEventListener("click", (event) => event.target.closest?.(".text-page a") && window.linkClicks.push(event.defaultPrevented));
    window.dispatchEvent(new CustomEvent("reader:page", { detail: 1 }));
  });
  await t.page.click('.text-page[data-page="1"] a[href="#top"]');
  await t.page.click('.text-page[data-page="1"] a[href="#top"]', { button: "middle" });
  await t.page.focus('.text-page[data-page="1"] a[href="#top"]');
  await t.page.keyboard.press("Enter");
  assert.deepEqual(await t.page.evaluate(() => window.linkClicks), [true, true]);
  assert.equal(t.page.url(), start);

  // The page policy blocks the book's inline styles; none is needed.
  assert.equal(await t.page.$("[style*=red]"), null);

  // Back at the anchor, then a reload: the book opens where it was left, to the pixel.
  await t.page.click('.toc-entry:has-text("Deep")');
  await t.page.waitForFunction(() => JSON.parse(localStorage.getItem(`progress:${localStorage.getItem("activeBook")}`)).page === 4);
  await t.page.click('.side-panel-heading button[aria-label="Close"]');
  await t.page.waitForFunction(() => document.querySelector('.text-page[data-page="4"]').getBoundingClientRect().width === 760);
  await frames(t, 2);
  const intoPage = () =>
    t.page.evaluate(() => document.querySelector(".pdf-viewport").getBoundingClientRect().top - document.querySelector('.text-page[data-page="4"]').getBoundingClientRect().top);
  const kept = await activeProgress(t);
  const into = await intoPage();
  await reload(t);
  await t.page.waitForSelector('.text-page[data-page="4"]');
  await t.page.waitForFunction(() => document.fonts.status === "loaded");
  await frames(t, 2);
  assert.equal(await pageAtTop(t), 4);
  assert.deepEqual(await activeProgress(t), kept);
  assert.equal(await t.page.textContent(".resume-notice span"), "Welcome back. You are on page 4.");
  const after = await intoPage();
  assert.ok(Math.abs(after - into) <= 1, `${after} px into page 4 after the reload, ${into} px before`);
});

test("a long text: a handful of pages mounted, search and settings on the pages shown, and the page holds over a reload", async (t) => {
  const pageCount = 600;
  await t.page.setViewportSize({ width: 1800, height: 900 });
  await startInEnglish(t);
  await choose(t, [{ name: "Long road.txt", buffer: longText(pageCount) }]);
  await t.page.waitForSelector('.text-page[data-page="1"]');
  assert.equal(await t.page.textContent(".page-total"), `/ ${pageCount}`);
  const mountedPages = () => t.page.$$eval(".text-page", (pages) => pages.map((p) => Number(p.dataset.page)));
  assert.ok((await mountedPages()).length <= 4, `mounted: ${await mountedPages()}`);

  await t.page.fill(".page-field", "400");
  await t.page.press(".page-field", "Enter");
  await t.page.waitForSelector('.text-page[data-page="400"]');
  await frames(t, 2);
  assert.equal(await pageAtTop(t), 400);
  assert.match(await t.page.textContent('.text-page[data-page="400"]'), /^Stretch 400 begins here/);
  const mounted = await mountedPages();
  assert.ok(mounted.length <= 5 && mounted.every((p) => p >= 398 && p <= 404), `mounted: ${mounted}`);

  // Search: one page holds the phrase; every page holds the sentence, yet only mounted pages are marked.
  await t.page.click('.reader-toolbar button[aria-label="Search in this book"]');
  await t.page.fill(".search-field", "stretch 412 BEGINS");
  await t.page.waitForSelector(".search-result");
  assert.equal(await t.page.textContent(".search-status"), "1 matching page");
  await t.page.press(".search-field", "Enter");
  await t.page.waitForSelector('.text-page[data-page="412"]');
  await t.page.waitForFunction(() => CSS.highlights.get("varek-search")?.size === 1);
  assert.deepEqual(await highlighted(t, "varek-search"), [{ text: "Stretch 412 begins", page: 412 }]);
  await t.page.fill(".search-field", "quiet valley");
  await t.page.waitForFunction((n) => document.querySelector(".search-status")?.textContent === `${n} matching pages`, pageCount);
  await t.page.waitForFunction(() => CSS.highlights.get("varek-search")?.size > 0);
  const marks = await highlighted(t, "varek-search");
  const shown = await mountedPages();
  assert.equal(marks.length, 30 * shown.length);
  assert.ok(marks.every((mark) => shown.includes(mark.page)));
  // Shift+Enter from the first result wraps to the last page.
  await t.page.press(".search-field", "Shift+Enter");
  await t.page.waitForSelector(`.text-page[data-page="${pageCount}"]`);
  await t.page.press(".search-field", "Enter");
  await t.page.waitForSelector('.text-page[data-page="1"]');
  await t.page.fill(".page-field", "412");
  await t.page.press(".page-field", "Enter");
  await t.page.waitForSelector('.text-page[data-page="412"]');
  await t.page.click('.search-bar button[aria-label="Close"]');

  // Reading settings apply live, keep the page and store the whole record.
  await t.page.click('button[aria-label="Reading settings"]');
  await t.page.click('.reading-panel button:has-text("Wide")');
  await t.page.click('.reading-panel button:has-text("Serif")');
  await t.page.click('.reading-panel button:has-text("Justify")');
  await t.page.locator('.reading-panel input[type="range"]').fill("2.4");
  await t.page.waitForFunction(() => getComputedStyle(document.querySelector('.text-page[data-page="412"]')).lineHeight !== "normal");
  const look = await t.page.$eval('.text-page[data-page="412"]', (p) => {
    const style = getComputedStyle(p);
    return { width: p.getBoundingClientRect().width, font: style.fontFamily, align: style.textAlign, lineHeight: Number.parseFloat(style.lineHeight) / Number.parseFloat(style.fontSize) };
  });
  assert.deepEqual({ ...look, lineHeight: Math.round(look.lineHeight * 10) / 10 }, { width: 980, font: 'Georgia, "Times New Roman", "Noto Naskh Arabic", serif', align: "justify", lineHeight: 2.4 });
  assert.equal(await t.page.textContent(".reading-value"), "2.4");
  assert.deepEqual(await storedReading(t), { font: "serif", lineHeight: 2.4, width: "wide", align: "justify" });
  await frames(t, 2);
  assert.equal(await pageAtTop(t), 412);
  await shot(t, "long-settings");
  await t.page.click("text=Reset reading settings");
  await t.page.waitForFunction(() => document.querySelector('.text-page[data-page="412"]')?.getBoundingClientRect().width === 760);
  assert.deepEqual(await storedReading(t), { font: "ukij", lineHeight: 2, width: "medium", align: "start" });

  // A little scroll as a reader would, then a reload: the same page, the same place in it.
  await t.page.mouse.move(900, 600);
  await t.page.mouse.wheel(0, 300);
  await t.page.waitForFunction(() => JSON.parse(localStorage.getItem(`progress:${localStorage.getItem("activeBook")}`)).offset > 0);
  const kept = await activeProgress(t);
  assert.equal(kept.page, 412);
  const intoPage = () =>
    t.page.evaluate(() => document.querySelector(".pdf-viewport").getBoundingClientRect().top - document.querySelector('.text-page[data-page="412"]').getBoundingClientRect().top);
  const into = await intoPage();
  await reload(t);
  await t.page.waitForSelector('.text-page[data-page="412"]');
  await t.page.waitForFunction(() => document.fonts.status === "loaded");
  await frames(t, 2);
  assert.equal(await pageAtTop(t), 412);
  assert.deepEqual(await activeProgress(t), kept);
  const after = await intoPage();
  assert.ok(Math.abs(after - into) <= 1, `${after} px into page 412 after the reload, ${into} px before`);
});

test("a note saved from a selection on a converted page is painted in its colour, also beside a dotted capital I", async (t) => {
  await importBook(t, "Rivers.epub", await riversEpub());
  // Drag across the paragraph that holds İSTANBUL, from its first letter to its last.
  const box = await (await t.page.$('.text-page[data-page="1"] p')).boundingBox();
  await t.page.mouse.move(box.x + 1, box.y + box.height / 2);
  await t.page.mouse.down();
  await t.page.mouse.move(box.x + box.width - 1, box.y + box.height / 2, { steps: 8 });
  await t.page.mouse.up();
  await t.page.waitForSelector(".selection-menu");
  await t.page.click('.selection-menu button:has-text("Save")');
  const dialog = t.page.getByRole("dialog", { name: "Notes & highlights" });
  await dialog.getByRole("button", { name: "Pink" }).click();
  await dialog.getByRole("button", { name: "Highlight" }).click();
  await t.page.waitForSelector("dialog.note-dialog", { state: "detached" });
  await t.page.waitForFunction(() => CSS.highlights.has("varek-pink"));
  const [note] = (await readLibrary(t)).books[0].annotations;
  assert.deepEqual([note.page, note.rects, note.color], [1, [], "pink"]);
  assert.equal(note.text, note.text.trim());
  assert.match(note.text, /^The river starts in İSTANBUL hills/);
  assert.deepEqual(await highlighted(t, "varek-pink"), [{ text: note.text, page: 1 }]);
  assert.equal(await t.page.evaluate(() => CSS.highlights.has("varek-yellow")), false);
  // After a reload the note is painted again from the stored record.
  await reload(t);
  await t.page.waitForFunction(() => CSS.highlights.has("varek-pink"));
  assert.deepEqual(await highlighted(t, "varek-pink"), [{ text: note.text, page: 1 }]);
});
