// Converted books show all of their content the right way round, in Chromium: drawings, an SVG
// chapter, fallbacks for a chapter and a picture, a formula, contents named by a picture and a
// title, a Latin paragraph in a Uyghur book, declared directions of the title and author, and two
// pages side by side in the book's own order.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { test } from "./lib/harness.mjs";
import { choose, readLibrary, startInEnglish } from "./lib/importing.mjs";
import { declaredRtlEpub, englishNovelEpub, uyghurContentEpub } from "./lib/contentEpubs.mjs";

// Imports the book and shows it a page at a time; `pages` is the page count it must have.
async function importBook(t, name, buffer, pages) {
  await t.page.setViewportSize({ width: 1400, height: 900 });
  await startInEnglish(t);
  await choose(t, [{ name, buffer }]);
  await t.page.waitForSelector('.text-page[data-page="1"]');
  assert.equal((await readLibrary(t)).books[0].pageCount, pages);
  await t.page.selectOption(".mode-choice", "single");
}

// Goes to the page through the page field and answers its page element.
async function showPage(t, number) {
  await t.page.fill(".page-field", String(number));
  await t.page.press(".page-field", "Enter");
  return t.page.waitForSelector(`.text-page[data-page="${number}"]`);
}

// The left edges of the pages shown side by side, by page number.
async function doublePageLefts(t, pages) {
  await t.page.selectOption(".mode-choice", "double");
  await t.page.waitForFunction((n) => n.every((p) => document.querySelector(`.double-stage .text-page[data-page="${p}"]`)), pages);
  return t.page.evaluate((n) => n.map((p) => document.querySelector(`.text-page[data-page="${p}"]`).getBoundingClientRect().left), pages);
}

test("a Uyghur book keeps its drawings, SVG chapter, fallbacks and picture-named contents, its Latin div reads left to right, and its pages stand right to left", async (t) => {
  await importBook(t, "Resimlik.epub", await uyghurContentEpub(), 4);
  const art = await (await showPage(t, 1)).$eval("img", (img) => img.decode().then(() => [img.src.slice(0, 22), img.naturalWidth]));
  assert.deepEqual(art, ["data:image/png;base64,", 1]);
  const drawings = await (await showPage(t, 2)).$$eval("svg", (svgs) => svgs.map((svg) => Math.round(svg.getBoundingClientRect().width)));
  assert.deepEqual(drawings, [120, 120]);
  const plate = await (await showPage(t, 3)).$eval("svg rect", (rect) => Math.round(rect.getBoundingClientRect().height));
  assert.ok(plate > 100, `the SVG chapter's drawing is ${plate} px high`);
  const fallback = await (await showPage(t, 4)).evaluate((page) => page.textContent);
  assert.ok(fallback.includes("ئالماشتۇرۇلغان") && !fallback.includes("raw record"), fallback);
  await showPage(t, 1);

  // The Latin div starts at the left edge of its box, inside a right-to-left page.
  const latin = await t.page.evaluate(() => {
    const div = document.querySelector('[data-anchor="latin"]');
    const range = document.createRange();
    range.setStart(div.firstChild, 0);
    range.setEnd(div.firstChild, 1);
    const first = range.getBoundingClientRect();
    const box = div.getBoundingClientRect();
    return { page: getComputedStyle(div.closest(".text-page")).direction, fromLeft: first.left - box.left, fromRight: box.right - first.right };
  });
  assert.equal(latin.page, "rtl");
  assert.ok(latin.fromLeft < 2 && latin.fromRight > 100, `the Latin div's first letter: ${JSON.stringify(latin)}`);

  await t.page.click('button[aria-label="Contents"]');
  await t.page.waitForSelector(".toc-entry");
  const entries = await t.page.$$eval(".toc-entry", (buttons) => buttons.map((b) => [b.querySelector(".toc-title").textContent, Number(b.querySelector(".toc-page").textContent)]));
  assert.deepEqual(entries, [
    ["بىرىنچى باب", 1],
    ["رەسىملەر", 2],
    ["تەسۋىر", 3],
    ["ئالماشتۇرۇش", 4],
  ]);

  const [one, two] = await doublePageLefts(t, [1, 2]);
  assert.ok(one > two, `a right-to-left book puts page 1 (at ${one}) right of page 2 (at ${two})`);
});

test("an English novel draws its formula with prescripts and no TeX, and its pages stand left to right", async (t) => {
  await importBook(t, "Slow River.epub", await englishNovelEpub(), 3);
  await showPage(t, 1);
  const formula = await t.page.evaluate(() => {
    const math = document.querySelector(".text-page math");
    const [x, b, a] = ["X", "b", "a"].map((letter) => Array.from(math.querySelectorAll("mi")).find((mi) => mi.textContent === letter).getBoundingClientRect());
    return {
      prescriptLeft: a.right <= x.left + 0.5,
      scriptRight: b.left >= x.right - 0.5,
      scriptRaised: b.top < x.top,
      tex: math.querySelector("annotation").getClientRects().length,
      text: document.querySelector(".text-page").innerText.includes("TEXSOURCE"),
    };
  });
  assert.deepEqual(formula, { prescriptLeft: true, scriptRight: true, scriptRaised: true, tex: 0, text: false });
  const [one, two] = await doublePageLefts(t, [1, 2]);
  assert.ok(one < two, `a left-to-right book puts page 1 (at ${one}) left of page 2 (at ${two})`);
});

test("a declared right-to-left title shows so in the heading, the card and the dialog, and declared page order wins over the text", async (t) => {
  await importBook(t, "Varek.epub", await declaredRtlEpub(), 2);
  const shown = await t.page.evaluate(() => {
    const heading = document.querySelector(".reader-heading h1");
    const card = document.querySelector(".book-card .book-title-text");
    const author = document.querySelector(".book-card .book-author");
    return [heading.textContent, getComputedStyle(heading).direction, getComputedStyle(card).direction, getComputedStyle(author).direction];
  });
  assert.deepEqual(shown, ["Varek خاتىرىلىرى", "rtl", "rtl", "ltr"]);
  await t.page.click('button.book-details[aria-label="Book details: Varek خاتىرىلىرى"]');
  const fields = t.page.locator(".book-form input");
  assert.deepEqual([await fields.nth(0).getAttribute("dir"), await fields.nth(1).getAttribute("dir")], ["rtl", "ltr"]);
  // A retyped title reads by its own letters again: this one's first is Latin.
  await fields.nth(0).fill("Varek notes");
  assert.equal(await fields.nth(0).getAttribute("dir"), "ltr");
  await t.page.keyboard.press("Escape");

  const [one, two] = await doublePageLefts(t, [1, 2]);
  assert.ok(one > two, `declared right to left, page 1 (at ${one}) stands right of page 2 (at ${two}) though the text is English`);
});

test("a Uyghur Word document made by LibreOffice draws its right-to-left paragraphs so, even those that start with a Latin word", async (t) => {
  const fixture = await readFile(new URL("./fixtures/uyghur-directions.docx", import.meta.url));
  await importBook(t, "Uyghur.docx", fixture, 1);
  const page = await showPage(t, 1);
  const blocks = await page.$$eval("h1, p, li", (elements) => elements.map((e) => [e.textContent.slice(0, 12), getComputedStyle(e).direction]));
  const english = blocks.findIndex(([text]) => text.startsWith("An English"));
  assert.deepEqual(blocks.map((_block, i) => (i === english ? "ltr" : "rtl")), blocks.map(([, dir]) => dir), JSON.stringify(blocks));
  // In the first paragraph the quoted Latin word stands at the right, before the Uyghur words, and
  // the version in brackets sits left of the word before it.
  const order = await page.evaluate(() => {
    const paragraph = document.querySelector(".text-page p");
    const text = paragraph.firstChild;
    const box = (word) => {
      const range = document.createRange();
      const at = text.data.indexOf(word);
      range.setStart(text, at);
      range.setEnd(text, at + word.length);
      return range.getBoundingClientRect();
    };
    const [position, word, linux, before] = [box("position"), box("خاسلىقىنىڭ"), box("Linux"), box("قىممىتى")];
    return { positionRightOfWord: position.left >= word.right, linuxLeftOfBefore: linux.right <= before.left, alignedRight: paragraph.getBoundingClientRect().right - position.right < 12 };
  });
  assert.deepEqual(order, { positionRightOfWord: true, linuxLeftOfBefore: true, alignedRight: true });
  // The right-to-left list and table stand at the right, as Word draws them.
  const sides = await page.evaluate((sheet) => {
    const inner = sheet.getBoundingClientRect().right - parseFloat(getComputedStyle(sheet).paddingRight);
    const item = sheet.querySelector("li");
    const range = document.createRange();
    range.selectNodeContents(item);
    const table = sheet.querySelector("table");
    return { table: getComputedStyle(table).direction, tableAtRight: Math.abs(inner - table.getBoundingClientRect().right) < 2, itemAtRight: item.getBoundingClientRect().right - range.getBoundingClientRect().right < 2 };
  });
  assert.deepEqual(sides, { table: "rtl", tableAtRight: true, itemAtRight: true });
});
