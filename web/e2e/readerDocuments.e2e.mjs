// The reader with converted documents and inside the application: pages mounted near the one shown,
// imported and sample books reopened at their page, the toolbar's labels in each language, and the
// converted pages' bold, italic and Uyghur ink.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { choose, reload, startInEnglish } from "./lib/importing.mjs";
import { readPng } from "./lib/png.mjs";
import { longLetter, openReader, pageAtTop, rendered, setLanguage, settle, shownPages, stored } from "./lib/readerPage.mjs";
import { shotsTo } from "./lib/shots.mjs";

// Screenshots of the layouts, for a person to look at, when READER_SHOTS names a folder.
const shot = shotsTo("READER_SHOTS");

test("a converted document mounts the pages near the one shown, scales its text and goes to a page", async (t) => {
  const textPages = Array.from({ length: 6 }, (_, i) => `<h2>Chapter ${i + 1}</h2>${"<p>Quiet words on a page.</p>".repeat(30)}`);
  await openReader(t, "", { id: "text", textPages });
  await t.page.waitForSelector('.text-page[data-page="1"]');
  // The pages further down stand as one spacer until the reader comes near them.
  const shown = await t.page.$$eval(".text-page", (pages) => pages.map((p) => Number(p.dataset.page)));
  assert.ok(shown[0] === 1 && shown.length <= 2, `mounted: ${shown}`);
  assert.deepEqual(await t.page.$$eval(".page-spacer", (spacers) => spacers.map((s) => [Number(s.dataset.first), Number(s.dataset.last)])), [[shown.length + 1, 6]]);
  assert.equal(await t.page.$(".fit-choice"), null);
  await t.page.click('button[aria-label="Zoom in"]');
  assert.equal(await t.page.textContent(".zoom-value"), "110%");
  assert.equal(await t.page.$eval(".text-page", (p) => getComputedStyle(p).fontSize), "18.7px");
  await t.page.evaluate(() => window.dispatchEvent(new CustomEvent("reader:page", { detail: 4 })));
  await settle(t);
  assert.equal((await stored(t, "text")).page, 4);
  const offset = await t.page.evaluate(() => {
    const viewport = document.querySelector(".pdf-viewport").getBoundingClientRect();
    return document.querySelector('.page-slot[data-slot="4"]').getBoundingClientRect().top - viewport.top;
  });
  assert.ok(Math.abs(offset - 24) <= 1, `page 4 starts ${offset} px below the top`);
  await t.page.mouse.move(500, 500);
  await t.page.mouse.wheel(0, 120);
  await settle(t);
  assert.equal((await stored(t, "text")).page, 4);
});

test("in the application an imported book opens in the reader and reopens at its page after a reload", async (t) => {
  await t.page.setViewportSize({ width: 1280, height: 900 });
  await startInEnglish(t);
  await choose(t, [{ name: "Long walk.pdf", buffer: Buffer.from(longLetter, "base64") }]);
  await rendered(t, 1);
  assert.equal(await t.page.textContent(".reader-heading h1"), "Long walk");
  await t.page.evaluate(() => window.dispatchEvent(new CustomEvent("reader:page", { detail: 321 })));
  await rendered(t, 321);
  const viewport = await (await t.page.$(".pdf-viewport")).boundingBox();
  await t.page.mouse.move(viewport.x + viewport.width / 2, viewport.y + viewport.height / 2);
  await t.page.mouse.wheel(0, 150);
  await settle(t);
  await shot(t, "application");
  await reload(t);
  await rendered(t, 321);
  assert.equal(await pageAtTop(t), 321);
  assert.equal(await t.page.textContent(".resume-notice span"), "Welcome back. You are on page 321.");
});

test("the sample book from the welcome screen: modes, zoom and page held over a reload, chevrons by direction", async (t) => {
  await t.page.setViewportSize({ width: 1280, height: 900 });
  await startInEnglish(t);
  await t.page.click(".sample-link");
  await rendered(t, 1);
  const chevrons = () =>
    t.page.$$eval(".reader-toolbar .toolbar-group:first-child button svg", (icons) =>
      icons.map((icon) => icon.getAttribute("class").match(/chevron-(left|right)/)[1]),
    );
  assert.deepEqual(await chevrons(), ["left", "right"]);

  await t.page.selectOption(".mode-choice", "single");
  await t.page.click('button[aria-label="Zoom in"]');
  await t.page.fill(".page-field", "4");
  await t.page.press(".page-field", "Enter");
  await rendered(t, 4);
  const zoomLabel = await t.page.$eval(".fit-choice", (select) => select.selectedOptions[0].textContent);
  assert.match(zoomLabel, /^\d+%$/);
  await shot(t, "sample-single");

  await reload(t);
  await rendered(t, 4);
  assert.deepEqual(await shownPages(t), [4]);
  assert.equal(await t.page.$eval(".mode-choice", (select) => select.value), "single");
  assert.equal(await t.page.$eval(".fit-choice", (select) => select.selectedOptions[0].textContent), zoomLabel);
  assert.equal(await t.page.textContent(".resume-notice span"), "Welcome back. You are on page 4.");

  // In Uyghur, right to left, the previous-page chevron points right and the next one left.
  await t.page.selectOption(".mode-choice", "continuous");
  await setLanguage(t, "ug");
  await rendered(t, 4);
  assert.equal(await t.page.evaluate(() => document.documentElement.dir), "rtl");
  assert.deepEqual(await chevrons(), ["right", "left"]);
});

// Each option's label as the select would need it: a copy of the select holding only that option,
// free of any size limit, beside the real one.
function clippedOptions(t) {
  return t.page.evaluate(() => {
    const clipped = [];
    for (const select of document.querySelectorAll(".reader-toolbar select")) {
      const box = select.getBoundingClientRect();
      for (const option of select.options) {
        const copy = select.cloneNode(false);
        copy.append(new Option(option.textContent));
        copy.style.cssText = "max-inline-size: none; min-inline-size: 0; inline-size: auto; flex: none; position: absolute; visibility: hidden";
        select.after(copy);
        const needed = copy.getBoundingClientRect().width;
        copy.remove();
        const offScreen = box.left < 0 || box.right > window.innerWidth;
        if (needed > box.width + 0.5 || offScreen) clipped.push(`${select.className} "${option.textContent}" needs ${needed} px, has ${box.width}${offScreen ? " (off screen)" : ""}`);
      }
    }
    return clipped;
  });
}

test("the toolbar's selects show every option's whole label in each language at 640 × 480", async (t) => {
  await t.page.setViewportSize({ width: 640, height: 480 });
  await startInEnglish(t);
  // The library floats over a narrow window; the toolbar is looked at without it.
  const hideLibrary = async () => {
    if (await t.page.$(".library-panel")) await t.page.keyboard.press("Control+b");
    await t.page.waitForSelector(".library-panel", { state: "detached" });
  };
  await hideLibrary();
  await t.page.click(".sample-link");
  await rendered(t, 1);
  // The zoom select also lists the percentage of a custom zoom.
  await t.page.keyboard.press("Control+=");
  await t.page.waitForFunction(() => document.querySelector(".fit-choice").options.length === 4);
  for (const language of ["ug", "tr", "en"]) {
    await setLanguage(t, language);
    await rendered(t, 1);
    await hideLibrary();
    await t.page.waitForFunction((lang) => document.documentElement.lang === lang, language);
    assert.deepEqual(await clippedOptions(t), [], language);
    await shot(t, `toolbar-640-${language}`);
  }
});

// The dark pixels of an element as drawn: a set of "x,y" of the element's own box.
async function ink(t, selector) {
  const picture = readPng(await t.page.locator(selector).screenshot());
  const dark = new Set();
  for (let y = 0; y < picture.height; y++) {
    for (let x = 0; x < picture.width; x++) {
      if (picture.pixel(x, y).reduce((a, b) => a + b) < 3 * 128) dark.add(`${x},${y}`);
    }
  }
  return dark;
}

const differing = (a, b) => [...a].filter((p) => !b.has(p)).length + [...b].filter((p) => !a.has(p)).length;

// The rows of ink of each character of an element, found in the columns of its glyph box.
async function inkRowsOf(t, selector) {
  const boxes = await t.page.$eval(selector, (element) => {
    const outer = element.getBoundingClientRect();
    const text = element.firstChild;
    return [...text.data].map((_, i) => {
      const range = document.createRange();
      range.setStart(text, i);
      range.setEnd(text, i + 1);
      const r = range.getBoundingClientRect();
      return [Math.ceil(r.left - outer.left), Math.floor(r.right - outer.left)];
    });
  });
  const dark = [...(await ink(t, selector))].map((p) => p.split(",").map(Number));
  return boxes.map(([from, to]) => {
    const rows = dark.filter(([x]) => x >= from && x <= to).map(([, y]) => y);
    return { top: Math.min(...rows), bottom: Math.max(...rows) };
  });
}

test("converted pages draw bold and italic Latin and bold Uyghur, and a non-breaking hyphen as a hyphen", async (t) => {
  const word = (tag, text, n) => `<${tag} id="${tag}-${n}">${text}</${tag}>`;
  const page = [
    `<p>${word("span", "Reading", 1)} ${word("strong", "Reading", 1)} ${word("em", "Reading", 1)}</p>`,
    `<p>${word("span", "كىتاب", 2)} ${word("strong", "كىتاب", 2)}</p>`,
    `<p dir="ltr"><span id="marks">x\u2011x_x</span></p>`,
  ].join("");
  await openReader(t, "", { id: "faces", textPages: [page] });
  await t.page.waitForSelector('.text-page[data-page="1"] #marks');
  await t.page.evaluate(() => document.fonts.ready);
  await settle(t);
  const plain = await ink(t, "#span-1");
  const bold = await ink(t, "#strong-1");
  const italic = await ink(t, "#em-1");
  assert.ok(bold.size > plain.size * 1.15, `bold Latin ink ${bold.size} against ${plain.size}`);
  assert.ok(differing(italic, plain) > plain.size * 0.3, "italic Latin is drawn as the plain word");
  const uyghur = await ink(t, "#span-2");
  const uyghurBold = await ink(t, "#strong-2");
  assert.ok(uyghurBold.size > uyghur.size * 1.15, `bold Uyghur ink ${uyghurBold.size} against ${uyghur.size}`);
  // The non-breaking hyphen stands clear above the low line, at the height of the x beside it.
  const [x, hyphen, , low] = await inkRowsOf(t, "#marks");
  assert.ok(hyphen.bottom < low.top, `hyphen rows ${hyphen.top}-${hyphen.bottom}, low line ${low.top}-${low.bottom}`);
  assert.ok(hyphen.top > x.top && hyphen.bottom < x.bottom, `hyphen rows ${hyphen.top}-${hyphen.bottom}, x ${x.top}-${x.bottom}`);
});
