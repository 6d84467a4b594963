// Books as their makers styled them, in Chromium: each condition of a book's own styling and
// structure checked on the page it is drawn on, in the Uyghur interface.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { choose, readLibrary, waitForToast } from "./lib/importing.mjs";
import { readPng } from "./lib/png.mjs";
import { malformedEpubs, pictureBookEpub, styledChapters, styledEpub } from "./lib/styledEpubs.mjs";
import { readerFactsScript, suiteBooks, suiteEpub } from "../../tools/suite-epubs/books.mjs";

async function startInUyghur(t) {
  await t.page.setViewportSize({ width: 1400, height: 900 });
  await t.open("/");
  await t.page.waitForSelector(".welcome-screen");
}

async function showPage(t, number) {
  await t.page.fill(".page-field", String(number));
  await t.page.press(".page-field", "Enter");
  return t.page.waitForSelector(`.text-page[data-page="${number}"]`);
}

const pageOf = (name) => styledChapters.indexOf(name) + 1;

test("a book's own style sheet reaches its pages: prefixed properties, fonts, SVG paint, a hidden contents list, direction auto, fallbacks", async (t) => {
  await startInUyghur(t);
  await choose(t, [{ name: "Styled.epub", buffer: await styledEpub() }]);
  await t.page.waitForSelector('.text-page[data-page="1"]');
  assert.equal((await readLibrary(t)).books[0].pageCount, styledChapters.length);
  await t.page.selectOption(".mode-choice", "single");

  const aliases = await (await showPage(t, pageOf("aliases"))).evaluate((page) => {
    const style = (selector) => getComputedStyle(page.querySelector(selector));
    const vertical = page.querySelector(".vertical").getBoundingClientRect();
    const pageBox = page.getBoundingClientRect();
    const escape = page.querySelector(".escape");
    return {
      hyphens: style("#hyphens").hyphens,
      bodyHyphens: style("#line-break").hyphens,
      lineBreak: style("#line-break").lineBreak,
      // The reader's line spacing and alignment hold where the book sets its own.
      readingSettings: [style("#line-break").lineHeight === getComputedStyle(page).lineHeight, style("#line-break").textAlign],
      alignLast: style("#align-last").textAlignLast,
      emphasis: [style("#emphasis").textEmphasisStyle, style("#emphasis").textEmphasisColor],
      // Full-width letters: a transform where the engine has it, else the font's full-width forms.
      transform: style("#transform").textTransform === "full-width" || style("#transform").fontVariantEastAsian === "full-width",
      underline: style("#underline").textUnderlinePosition,
      wordBreak: style("#word-break").wordBreak,
      writingMode: style(".vertical").writingMode,
      verticalInPage: vertical.left >= pageBox.left && vertical.right <= pageBox.right && vertical.height > vertical.width / 4,
      orientation: style(".upright").textOrientation,
      combined: [style(".combined").textCombineUpright, style(".combined-old").textCombineUpright],
      imported: style(".imported").color,
      escape: [getComputedStyle(escape).position, getComputedStyle(escape).backgroundImage],
      interface: [getComputedStyle(document.querySelector(".reader-toolbar")).outlineColor === "rgb(255, 0, 0)", getComputedStyle(document.querySelector("#root")).outlineColor === "rgb(255, 0, 0)"],
    };
  });
  assert.deepEqual(aliases, {
    hyphens: "auto",
    bodyHyphens: "none",
    lineBreak: "strict",
    readingSettings: [true, "start"],
    alignLast: "right",
    emphasis: ["sesame", "rgb(255, 0, 0)"],
    transform: true,
    underline: "under",
    wordBreak: "break-all",
    writingMode: "vertical-rl",
    verticalInPage: true,
    orientation: "upright",
    combined: ["all", "all"],
    imported: "rgb(0, 0, 255)",
    escape: ["static", "none"],
    interface: [false, false],
  });

  // The book's fonts draw "iiii" as wide as "MMMM" (they are monospaced); the reader's does not, and
  // it stays the body's font though the book names its own.
  await (await showPage(t, pageOf("fonts"))).evaluate(() => document.fonts.ready);
  const widths = await t.page.evaluate(() => {
    const width = (selector, i) => document.querySelectorAll(`.text-page ${selector}`)[i].firstChild;
    const measure = (node) => {
      const range = document.createRange();
      range.selectNodeContents(node);
      return range.getBoundingClientRect().width;
    };
    return ["own-font", "hidden-font", "body-font"].map((name) => Math.abs(measure(width(`.${name}`, 0)) - measure(width(`.${name}`, 1))) < 0.5);
  });
  assert.deepEqual(widths, [true, true, false]);
  assert.deepEqual(await t.page.evaluate(() => [...document.fonts].filter((f) => f.family.startsWith("varek-book")).map((f) => f.status)), ["loaded", "loaded"]);

  const paint = await (await showPage(t, pageOf("svg"))).evaluate((page) => [
    getComputedStyle(page.querySelector(".patterned")).fill,
    page.querySelectorAll("pattern#stripes rect").length,
    getComputedStyle(page.querySelector(".painted")).fill,
  ]);
  assert.deepEqual(paint, ['url("#stripes")', 2, "rgb(0, 128, 0)"]);
  // The pattern draws both of its colours where the sheet asks for it.
  const drawn = readPng(await (await t.page.$(".text-page .patterned")).screenshot());
  const colours = new Set(Array.from({ length: 10 }, (_, x) => drawn.pixel(x * 4 + 1, 20).join(",")));
  assert.ok(colours.has("255,0,0") && colours.has("0,0,255"), [...colours].join(" "));

  const contents = await (await showPage(t, pageOf("contents"))).evaluate((page) => [page.querySelector("h1").getClientRects().length, page.querySelector("nav").getClientRects().length]);
  assert.deepEqual(contents, [1, 0]);

  const auto = await (await showPage(t, pageOf("auto"))).evaluate((page) => {
    const heading = page.querySelector("h1");
    const range = document.createRange();
    range.setStart(heading.firstChild, 0);
    range.setEnd(heading.firstChild, 1);
    return { direction: getComputedStyle(heading).direction, fromLeft: Math.round(range.getBoundingClientRect().left - heading.getBoundingClientRect().left) };
  });
  assert.deepEqual(auto, { direction: "ltr", fromLeft: 0 });

  const fallback = await (await showPage(t, pageOf("fallback"))).evaluate((page) => page.textContent);
  assert.ok(fallback.includes("without a script") && !fallback.includes("The scripted chapter"), fallback);

  const pictures = await (await showPage(t, pageOf("jpegxl"))).evaluate((page) => ({
    fallback: page.querySelector("img")?.src.slice(0, 22),
    lone: page.querySelector(".picture-unavailable")?.textContent,
  }));
  assert.deepEqual(pictures, { fallback: "data:image/png;base64,", lone: "lone picture (lone.jxl)" });
});

test("a left-to-right picture book that declares no page order puts its first page on the left, in a right-to-left interface", async (t) => {
  await startInUyghur(t);
  await choose(t, [{ name: "Pictures.epub", buffer: await pictureBookEpub() }]);
  await t.page.waitForSelector('.text-page[data-page="1"]');
  await t.page.selectOption(".mode-choice", "double");
  await t.page.waitForFunction(() => [1, 2].every((p) => document.querySelector(`.double-stage .text-page[data-page="${p}"]`)));
  const [one, two] = await t.page.evaluate(() => [1, 2].map((p) => document.querySelector(`.text-page[data-page="${p}"]`).getBoundingClientRect().left));
  assert.ok(one < two, `page 1 at ${one}, page 2 at ${two}`);
});

test("a book whose package or chapter is not well-formed is refused, not half read", async (t) => {
  await startInUyghur(t);
  const books = malformedEpubs();
  const refusal = await t.page.evaluate(() => document.documentElement.lang);
  assert.equal(refusal, "ug");
  // The refusal names the book and the file inside it that is at fault.
  for (const [name, buffer, part] of [["package.epub", await books.package, "OEBPS/content.opf"], ["chapter.epub", await books.chapter, "OEBPS/c2.xhtml"]]) {
    await choose(t, [{ name, buffer }]);
    const shown = await waitForToast(t, `«${name}» نى ئوقۇغىلى بولمىدى: ئۇنىڭ ئىچىدىكى ${part} توغرا XML ئەمەس.`);
    assert.equal(shown.error, true);
    await t.page.click(".toast .toast-close");
  }
  assert.deepEqual((await readLibrary(t)).books, []);
});

// The facts of a book's pass that the open reader shows: its own, the library card's directions and
// the contents panel's entries.
async function shownFacts(t, expect) {
  const facts = await t.page.evaluate(`(${readerFactsScript})()`);
  const card = await t.page.evaluate(() => {
    const card = document.querySelector(".book-card.current");
    return { title: getComputedStyle(card.querySelector(".book-title-text")).direction, author: getComputedStyle(card.querySelector(".book-author")).direction };
  });
  Object.assign(facts, card);
  if (expect.contents) {
    await t.page.click(`.reader-heading button[aria-label="${await t.page.evaluate(() => document.querySelector(".reader-heading .icon-button").getAttribute("aria-label"))}"]`);
    await t.page.waitForSelector(".toc-entry");
    facts.contents = await t.page.$$eval(".toc-entry .toc-title", (titles) => titles.map((title) => title.textContent));
  }
  return Object.fromEntries(Object.keys(expect).map((key) => [key, facts[key]]));
}

test("books of the W3C EPUB suite pass as their tests ask: style attributes, a hidden contents entry, refused pictures, directions", async (t) => {
  await startInUyghur(t);
  const failed = [];
  for (const book of suiteBooks) {
    const before = await t.page.evaluate(() => localStorage.getItem("activeBook"));
    await choose(t, [{ name: `${book.name}.epub`, buffer: await suiteEpub(book) }]);
    // Several books share a title: the new one is open once it is the active book, on screen.
    await t.page.waitForFunction(
      ([title, previous]) => {
        const active = localStorage.getItem("activeBook");
        return active !== previous && document.querySelector(".reader-heading h1")?.textContent === title && document.querySelector('.text-page[data-page="1"]') && document.querySelector(`.book-card.current[data-book-id="${active}"]`);
      },
      [book.title, before],
    );
    try {
      assert.deepEqual(await shownFacts(t, book.expect), book.expect, book.name);
    } catch (error) {
      failed.push(error.message);
    }
  }
  assert.deepEqual(failed, []);
  // Each refusal says why in the interface's words, one text per reason.
  const words = await t.page.evaluate(() => ["unlisted", "format"].map((reason) => {
    const probe = document.createElement("span");
    probe.className = "picture-unavailable";
    probe.setAttribute("data-picture-refused", reason);
    document.querySelector(".text-page").append(probe);
    const content = getComputedStyle(probe, "::before").content;
    probe.remove();
    return content;
  }));
  assert.ok(words.every((content) => /^".*[\u0600-\u06ff].*"$/.test(content)), words.join(" | "));
  assert.notEqual(words[0], words[1]);
});
