// The reader view in Chromium on generated PDFs: a 1,000-page book mounts only its rendering window,
// reopens exactly at its saved page, the layouts show the right pages, page events are clamped and
// the text layer gives the page's text.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { choose, reload, startInEnglish } from "./lib/importing.mjs";
import { toBase64 } from "./lib/pages.mjs";
import { makePdf } from "./lib/pdfFixtures.mjs";
import { readPng } from "./lib/png.mjs";
import { storePreferences } from "./lib/preferences.mjs";
import { shotsTo } from "./lib/shots.mjs";

const letter = { width: 612, height: 792 };
const a4 = { width: 595, height: 842 };

function book(pageCount, size = letter) {
  const pages = Array.from({ length: pageCount }, (_, i) => ({ ...size, text: `Page ${i + 1} reads quietly` }));
  return toBase64(makePdf({ pages }));
}

const longLetter = book(1000, letter);
const longA4 = book(1000, a4);
const nine = book(9, letter);
const nineRightToLeft = toBase64(makePdf({ pages: Array.from({ length: 9 }, (_, i) => ({ ...letter, text: `Page ${i + 1} reads quietly` })), direction: "R2L" }));

// Screenshots of the layouts, for a person to look at, when READER_SHOTS names a folder.
const shot = shotsTo("READER_SHOTS");

async function openReader(t, pdf, options, viewport = { width: 1000, height: 800 }) {
  await t.page.setViewportSize(viewport);
  await t.open("/e2e/reader.html");
  await t.page.waitForFunction(() => document.body.dataset.ready === "true");
  return t.page.evaluate(([b64, opts]) => window.readerTest.openReader(b64, opts), [pdf, options]);
}

const rendered = (t, page) => t.page.waitForSelector(`.pdf-page.rendered[data-page="${page}"]`, { timeout: 20_000 });

// The page whose band holds the viewport's top edge: a page's band starts at the 24 px gap above
// its slot and ends with its label.
function pageAtTop(t) {
  return t.page.evaluate(() => {
    const viewport = document.querySelector(".pdf-viewport").getBoundingClientRect();
    for (const slot of document.querySelectorAll(".page-slot")) {
      const box = slot.getBoundingClientRect();
      if (box.top - 24 <= viewport.top + 1 && box.bottom - 24 > viewport.top + 1) return Number(slot.dataset.slot);
    }
    return null;
  });
}

// Stores the interface language in the browser database and loads the interface again.
async function setLanguage(t, language) {
  await storePreferences(t.page, { language });
  await reload(t);
}

const saved = (t, id) => t.page.evaluate((bookId) => JSON.parse(localStorage.getItem(`progress:${bookId}`) ?? "null"), id);
const stored = (t, id) => t.page.evaluate((bookId) => window.readerTest.progressOf(bookId), id);
const shownPages = (t) => t.page.$$eval(".pdf-page", (pages) => pages.map((p) => Number(p.dataset.page)));

async function settle(t) {
  await t.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 150)));
}

test("a 1,000-page book opens at its saved page with a handful of pages mounted", async (t) => {
  await openReader(t, longLetter, { id: "long", progress: { page: 500 } });
  await rendered(t, 500);
  assert.equal(await pageAtTop(t), 500);
  const pages = await shownPages(t);
  assert.ok(pages.length <= 5, `mounted ${pages.length} pages: ${pages}`);
  assert.ok(pages.includes(500));
  await shot(t, "continuous");
});

test("scrolling end to end keeps mounted pages and live canvases bounded", async (t) => {
  await openReader(t, longLetter, { id: "scroll" });
  await rendered(t, 1);
  const samples = await t.page.evaluate(async () => {
    const viewport = document.querySelector(".pdf-viewport");
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    // A page that stays mounted must never lose its drawing because the reader scrolled.
    let redrawn = 0;
    new MutationObserver((records) => {
      for (const r of records) {
        if (r.target.classList?.contains("pdf-page") && r.oldValue?.includes("rendered") && !r.target.classList.contains("rendered")) redrawn++;
      }
    }).observe(viewport, { subtree: true, attributes: true, attributeFilter: ["class"], attributeOldValue: true });
    let mostPages = 0;
    let mostCanvases = 0;
    while (viewport.scrollTop + viewport.clientHeight < viewport.scrollHeight - 2) {
      viewport.scrollTop += 4000;
      await frame();
      mostPages = Math.max(mostPages, document.querySelectorAll(".pdf-page").length);
      // A live canvas is one still holding pixels.
      mostCanvases = Math.max(mostCanvases, [...document.querySelectorAll("canvas")].filter((c) => c.width > 0).length);
    }
    await new Promise((resolve) => setTimeout(resolve, 300));
    return { mostPages, mostCanvases, redrawn };
  });
  assert.equal(samples.redrawn, 0, "pages were drawn again while scrolling");
  assert.ok(samples.mostPages <= 5, `up to ${samples.mostPages} pages were mounted`);
  assert.ok(samples.mostCanvases <= 5, `up to ${samples.mostCanvases} canvases were live`);
  // The scroll events were the reader's, so the end of the book is the stored page.
  assert.equal((await stored(t, "scroll")).page, 1000);
  await rendered(t, 1000);
});

test("a slow, steady scroll shows rendered pages while it goes on", async (t) => {
  await openReader(t, longLetter, { id: "steady" });
  await rendered(t, 1);
  const unrendered = await t.page.evaluate(async () => {
    const viewport = document.querySelector(".pdf-viewport");
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    // About 1,200 px a second, as a held arrow key or a trackpad moves: each page stays in view
    // for about a second.
    const blank = [];
    const started = performance.now();
    while (performance.now() - started < 4000) {
      viewport.scrollTop += 20;
      await frame();
      if (performance.now() - started < 1000) continue;
      const top = viewport.getBoundingClientRect().top;
      for (const page of document.querySelectorAll(".pdf-page")) {
        const box = page.getBoundingClientRect();
        // The pages covering the middle of the viewport.
        if (box.top < top + 300 && box.bottom > top + 300 && !page.classList.contains("rendered")) blank.push(Number(page.dataset.page));
      }
    }
    return blank;
  });
  // A page may be blank for a moment as it comes into view, never for most of its time there.
  assert.ok(unrendered.length < 30, `the middle of the viewport was blank in ${unrendered.length} frames: ${[...new Set(unrendered)]}`);
});

for (const [name, pdf] of [
  ["Letter", longLetter],
  ["A4", longA4],
]) {
  test(`a ${name} book reopens exactly at the page it was left on, and holds it`, async (t) => {
    const id = `reload-${name}`;
    await openReader(t, pdf, { id });
    await rendered(t, 1);
    // Go far in, then scroll a little as a reader would, so that the scroll stores the position.
    await t.page.evaluate(() => window.dispatchEvent(new CustomEvent("reader:page", { detail: 500 })));
    await rendered(t, 500);
    await t.page.mouse.move(500, 500);
    await t.page.mouse.wheel(0, 200);
    await settle(t);
    const left = await saved(t, id);
    assert.equal(left.page, 500);
    assert.ok(left.offset > 0, `offset ${left.offset}`);

    await t.page.reload();
    await t.page.waitForFunction(() => document.body.dataset.ready === "true");
    await t.page.evaluate(([b64, bookId]) => window.readerTest.openReader(b64, { id: bookId }), [pdf, id]);
    await rendered(t, 500);
    await settle(t);
    assert.equal(await pageAtTop(t), 500);
    // Nothing was stored by the restore itself.
    assert.deepEqual(await saved(t, id), left);
    // The first scroll of the reader stores the page it shows, not a page the estimate gave.
    await t.page.mouse.move(500, 500);
    await t.page.mouse.wheel(0, 40);
    await settle(t);
    assert.equal((await saved(t, id)).page, 500);
  });
}

test("pages measured above the top while scrolling up do not shift the page being read", async (t) => {
  // A cover of another size: every later page is estimated at the cover's shape until it is read.
  const pages = Array.from({ length: 200 }, (_, i) => (i === 0 ? { width: 500, height: 800, text: "Cover" } : { ...letter, text: `Page ${i + 1} reads quietly` }));
  await openReader(t, toBase64(makePdf({ pages })), { id: "covered", progress: { page: 100 } });
  await rendered(t, 100);
  await settle(t);
  const slotTop = () =>
    t.page.evaluate(() => {
      const slot = document.querySelector('.page-slot[data-slot="100"]');
      return slot ? slot.getBoundingClientRect().top - document.querySelector(".pdf-viewport").getBoundingClientRect().top : null;
    });
  await t.page.mouse.move(500, 500);
  let before = await slotTop();
  for (let step = 0; step < 8; step++) {
    await t.page.mouse.wheel(0, -150);
    await settle(t);
    const after = await slotTop();
    assert.ok(Math.abs(after - before - 150) <= 1, `step ${step}: page 100 moved from ${before} to ${after}`);
    before = after;
  }
  // The page at the top is mounted and the stored position is the one on screen.
  const top = await pageAtTop(t);
  assert.ok((await shownPages(t)).includes(top), `page ${top} at the top is not mounted`);
  assert.equal((await stored(t, "covered")).page, top);
});

test('"reader:page" clamps and rounds its page', async (t) => {
  await openReader(t, nine, { id: "nine", progress: { page: 3 } });
  await rendered(t, 3);
  await t.page.evaluate(() => window.dispatchEvent(new CustomEvent("reader:page", { detail: 10.6 })));
  await rendered(t, 9);
  assert.equal((await stored(t, "nine")).page, 9);
  await t.page.evaluate(() => window.dispatchEvent(new CustomEvent("reader:page", { detail: 0 })));
  await rendered(t, 1);
  assert.equal((await stored(t, "nine")).page, 1);
  assert.equal(await pageAtTop(t), 1);
});

test("a resize and a switch to single mode keep the page and the offset within it", async (t) => {
  await openReader(t, nine, { id: "kept", progress: { page: 5 } });
  await rendered(t, 5);
  await t.page.mouse.move(500, 500);
  await t.page.mouse.wheel(0, 300);
  await settle(t);
  const left = await stored(t, "kept");
  assert.equal(left.page, 5);
  // How far into page 5's slot the viewport's top is, in page widths.
  const into = () =>
    t.page.evaluate(() => {
      const viewport = document.querySelector(".pdf-viewport").getBoundingClientRect();
      const slot = document.querySelector('.page-slot[data-slot="5"]');
      const page = slot.querySelector(".pdf-page").getBoundingClientRect();
      const slotTop = slot.parentElement.classList.contains("continuous-stage") ? slot.getBoundingClientRect().top - 24 : document.querySelector(".pdf-stage").getBoundingClientRect().top;
      return (viewport.top - slotTop) / page.width;
    });
  assert.ok(Math.abs((await into()) - left.offset) < 0.002, `offset ${await into()} for ${left.offset}`);

  await t.page.setViewportSize({ width: 800, height: 700 });
  await t.page.waitForFunction(() => document.querySelector('.pdf-page[data-page="5"]')?.getBoundingClientRect().width === 800 - 72);
  await settle(t);
  assert.equal(await pageAtTop(t), 5);
  assert.ok(Math.abs((await into()) - left.offset) < 0.002, `after the resize: ${await into()} for ${left.offset}`);

  await t.page.selectOption(".mode-choice", "single");
  await rendered(t, 5);
  assert.deepEqual(await shownPages(t), [5]);
  assert.ok(Math.abs((await into()) - left.offset) < 0.002, `in single mode: ${await into()} for ${left.offset}`);
  assert.deepEqual(await stored(t, "kept"), { ...left, mode: "single" });
});

test("single and double layouts show the right pages", async (t) => {
  await openReader(t, nine, { id: "layouts", progress: { page: 3, mode: "single" } }, { width: 1200, height: 800 });
  await rendered(t, 3);
  assert.deepEqual(await shownPages(t), [3]);
  await shot(t, "single");
  await t.page.selectOption(".mode-choice", "double");
  await rendered(t, 4);
  assert.deepEqual((await shownPages(t)).sort(), [3, 4]);
  // The book's text is English: the current page stands on the left.
  const [x3, x4] = await t.page.evaluate(() =>
    [3, 4].map((n) => document.querySelector(`.pdf-page[data-page="${n}"]`).getBoundingClientRect().left),
  );
  assert.ok(x3 < x4, `page 3 at ${x3}, page 4 at ${x4}`);
  await shot(t, "double");
  await t.page.click('button[aria-label="Next page"]');
  await rendered(t, 6);
  assert.deepEqual((await shownPages(t)).sort(), [5, 6]);
  await t.page.fill(".page-field", "9");
  await t.page.press(".page-field", "Enter");
  await rendered(t, 9);
  assert.deepEqual(await shownPages(t), [9]);
  assert.ok(await t.page.isDisabled('button[aria-label="Next page"]'));
});

test("a PDF that declares right-to-left reading puts the current page on the right, whatever its text", async (t) => {
  const declared = toBase64(makePdf({ pages: Array.from({ length: 4 }, (_, i) => ({ ...letter, text: `Page ${i + 1}` })), direction: "R2L" }));
  await openReader(t, declared, { id: "declared", progress: { page: 1, mode: "double" } }, { width: 1200, height: 800 });
  await rendered(t, 2);
  await t.page.waitForFunction(() => {
    const [one, two] = [1, 2].map((n) => document.querySelector(`.pdf-page[data-page="${n}"]`).getBoundingClientRect().left);
    return one > two;
  });
});

// Where the viewport stands over the stage sideways, and which edge of the given page it shows.
function sideways(t, page) {
  return t.page.evaluate((n) => {
    const viewport = document.querySelector(".pdf-viewport");
    const view = viewport.getBoundingClientRect();
    const box = document.querySelector(`.pdf-page[data-page="${n}"]`).getBoundingClientRect();
    return {
      wider: viewport.scrollWidth > viewport.clientWidth,
      atRightEdge: Math.abs(viewport.scrollLeft - (viewport.scrollWidth - viewport.clientWidth)) <= 1,
      pageRightShown: box.right <= view.left + viewport.clientWidth + 1 && box.right > view.left,
    };
  }, page);
}

// The top of the page's box relative to the viewport's top, in px (0 or more: the top is in view).
const pageTopInView = (t, page) =>
  t.page.evaluate((n) => {
    const view = document.querySelector(".pdf-viewport").getBoundingClientRect();
    const box = document.querySelector(`.pdf-page[data-page="${n}"]`).getBoundingClientRect();
    return box.top - view.top;
  }, page);

test("in right-to-left order a zoomed spread opens at its right edge; a change of mode keeps the page top in view", async (t) => {
  // The book declares right-to-left reading: its spread's first page stands on the right.
  await openReader(t, nineRightToLeft, { id: "spread", language: "ug", progress: { page: 3, mode: "continuous" } }, { width: 1000, height: 800 });
  await rendered(t, 3);
  assert.equal(await pageAtTop(t), 3);
  // At offset 0 in continuous mode, the change to double mode shows pages 3 and 4 from their tops.
  await t.page.selectOption(".mode-choice", "double");
  await rendered(t, 4);
  assert.deepEqual((await shownPages(t)).sort(), [3, 4]);
  const top = await pageTopInView(t, 3);
  assert.ok(top >= 0 && top < 100, `page 3's top at ${top} px from the viewport's`);

  // Zoomed past the view's width, the spread shows its first page (on the right) from its right edge.
  await t.page.selectOption(".fit-choice", "actual");
  await t.page.evaluate(() => window.dispatchEvent(new CustomEvent("reader:zoom", { detail: 0.5 })));
  await t.page.waitForFunction(() => document.querySelector('.pdf-page[data-page="3"]').getBoundingClientRect().width > 700);
  await rendered(t, 3);
  await settle(t);
  assert.deepEqual(await sideways(t, 3), { wider: true, atRightEdge: true, pageRightShown: true });
  await shot(t, "spread-rtl-zoomed");
  // The next spread opens at its start edge too, even after the reader scrolled sideways.
  await t.page.evaluate(() => (document.querySelector(".pdf-viewport").scrollLeft = 0));
  await t.page.evaluate(() => window.dispatchEvent(new CustomEvent("reader:page", { detail: 5 })));
  await rendered(t, 5);
  await settle(t);
  assert.deepEqual(await sideways(t, 5), { wider: true, atRightEdge: true, pageRightShown: true });
  const zoomedTop = await pageTopInView(t, 5);
  assert.ok(zoomedTop >= 0 && zoomedTop < 100, `page 5's top at ${zoomedTop} px from the viewport's`);
});

test("the resume notice names the stored page and starts again from page 1", async (t) => {
  await openReader(t, nine, { id: "resume", progress: { page: 5 } });
  await rendered(t, 5);
  assert.equal(await t.page.textContent(".resume-notice span"), "Welcome back. You are on page 5.");
  await t.page.click("text=Start from the beginning");
  await rendered(t, 1);
  assert.equal((await stored(t, "resume")).page, 1);
  assert.equal(await t.page.$(".resume-notice"), null);
});

test("Ctrl+wheel zooms from the size shown and the text layer keeps the canvas's size", async (t) => {
  await openReader(t, nine, { id: "zoom" });
  await rendered(t, 1);
  const before = await t.page.$eval('.pdf-page[data-page="1"]', (p) => p.getBoundingClientRect().width);
  await t.page.mouse.move(500, 500);
  await t.page.keyboard.down("Control");
  await t.page.mouse.wheel(0, -100);
  await t.page.keyboard.up("Control");
  await t.page.waitForFunction(() => window.readerTest.progressOf("zoom").fit === "custom");
  const progress = await stored(t, "zoom");
  assert.ok(Math.abs(progress.zoom - (before / 612 + 0.1)) < 0.006, `zoom ${progress.zoom} from ${before / 612}`);
  assert.equal(progress.zoom, Math.round(progress.zoom * 100) / 100);
  await t.page.waitForFunction(() => document.querySelector('.pdf-page[data-page="1"]')?.classList.contains("rendered"));
  const sizes = await t.page.$eval('.pdf-page[data-page="1"]', (p) => {
    const span = p.querySelector(".textLayer span");
    return { page: p.getBoundingClientRect().width, text: span.getBoundingClientRect().width, factor: p.querySelector(".textLayer").style.getPropertyValue("--total-scale-factor") };
  });
  assert.ok(Math.abs(sizes.page - progress.zoom * 612) < 1, `page ${sizes.page} px`);
  assert.ok(Math.abs(Number(sizes.factor) - progress.zoom) < 1e-9, `--total-scale-factor ${sizes.factor}`);
  // "Page 1 reads quietly" in 24 pt Helvetica is about 213 units wide.
  assert.ok(Math.abs(sizes.text / (sizes.page / 612) - 213) < 15, `text span ${sizes.text} px`);
});

test("wheel steps of one frame are stored as one zoom change, and the page's own zoom is prevented", async (t) => {
  await openReader(t, nine, { id: "wheel", progress: { fit: "custom", zoom: 1 } });
  await rendered(t, 1);
  const result = await t.page.evaluate(() => {
    const viewport = document.querySelector(".pdf-viewport");
    const before = window.readerTest.progressChanges.length;
    const events = [-100, -100, -100, 100, -100].map(
      (deltaY) => new WheelEvent("wheel", { deltaY, ctrlKey: true, bubbles: true, cancelable: true }),
    );
    for (const event of events) viewport.dispatchEvent(event);
    return new Promise((resolve) =>
      requestAnimationFrame(() =>
        requestAnimationFrame(() =>
          resolve({
            prevented: events.every((e) => e.defaultPrevented),
            changes: window.readerTest.progressChanges.slice(before).map((p) => p.zoom),
          }),
        ),
      ),
    );
  });
  assert.ok(result.prevented);
  assert.deepEqual(result.changes, [1.3]);
});

test("selecting the text layer gives the page's text and rectangles on that page", async (t) => {
  await openReader(t, nine, { id: "select", progress: { page: 2 } });
  await rendered(t, 2);
  const span = await t.page.$('.pdf-page[data-page="2"] .textLayer span');
  const box = await span.boundingBox();
  await t.page.mouse.move(box.x + 1, box.y + box.height / 2);
  await t.page.mouse.down();
  await t.page.mouse.move(box.x + box.width - 1, box.y + box.height / 2, { steps: 8 });
  await t.page.mouse.up();
  const reports = await t.page.evaluate(() => window.readerTest.reports.filter((r) => r.kind === "select"));
  assert.equal(reports.length, 1);
  assert.equal(reports[0].page, 2);
  assert.match(reports[0].text, /^Page 2 reads quiet/);
  assert.ok(reports[0].rects.length >= 1);
  for (const rect of reports[0].rects) for (const v of Object.values(rect)) assert.ok(v >= 0 && v <= 1);
});

test("highlights are drawn on their own page, and a page that cannot be read shows its error alone", async (t) => {
  // Page 2's entry in the page tree is a branch of one page whose only leaf is a number: the engine
  // cannot read page 2, and the branch's count lets it find page 3 without passing through it.
  const pdf = Buffer.from(book(3), "base64").toString("latin1");
  const pageObject = /<< \/Type \/Page \/Parent[^\n]*>>/g;
  pageObject.exec(pdf);
  const second = pageObject.exec(pdf);
  const broken = pdf.slice(0, second.index) + "<< /Type /Pages /Count 1 /Kids [42] >>".padEnd(second[0].length) + pdf.slice(second.index + second[0].length);
  const rects = [
    { x: 0.1, y: 0.1, width: 0.5, height: 0.02 },
    { x: 0.1, y: 0.13, width: 0.6, height: 0.02 },
    { x: 0.1, y: 0.16, width: 0.3, height: 0.02 },
  ];
  const annotations = [
    { id: "a1", page: 3, text: "Page 3", rects, note: "", color: "green", createdAt: "2026-01-05T10:00:00.000Z" },
    { id: "a2", page: 1, text: "Page 1", rects: rects.slice(0, 1), note: "", color: "pink", createdAt: "2026-01-05T10:00:00.000Z" },
  ];
  await openReader(t, Buffer.from(broken, "latin1").toString("base64"), { id: "marked", annotations }, { width: 1000, height: 3200 });
  await rendered(t, 1);
  await rendered(t, 3);
  await t.page.waitForSelector('.pdf-page[data-page="2"] .page-loading >> text=This page could not be rendered.');
  const drawn = await t.page.evaluate(() =>
    [1, 2, 3].map((n) => {
      const box = document.querySelector(`.pdf-page[data-page="${n}"]`);
      const frame = box.getBoundingClientRect();
      return {
        classes: [...box.querySelectorAll(".highlight-rect")].map((r) => r.className),
        first: (() => {
          const r = box.querySelector(".highlight-rect")?.getBoundingClientRect();
          return r && [(r.left - frame.left) / frame.width, (r.top - frame.top) / frame.height, r.width / frame.width, r.height / frame.height];
        })(),
        height: frame.height / frame.width,
      };
    }),
  );
  assert.deepEqual(drawn[0].classes, ["highlight-rect pink"]);
  assert.deepEqual(drawn[1].classes, []);
  assert.deepEqual(drawn[2].classes, ["highlight-rect green", "highlight-rect green", "highlight-rect green"]);
  [0.1, 0.1, 0.5, 0.02].forEach((v, i) => assert.ok(Math.abs(drawn[2].first[i] - v) < 0.002, `field ${i}: ${drawn[2].first[i]}`));
  // The unreadable page keeps the estimated shape; the others their own.
  assert.ok(Math.abs(drawn[1].height - 1.414) < 0.01, `page 2 aspect ${drawn[1].height}`);
  assert.ok(Math.abs(drawn[2].height - 792 / 612) < 0.01, `page 3 aspect ${drawn[2].height}`);
});

test("each theme filters the page canvas only", async (t) => {
  await openReader(t, nine, { id: "themed" });
  await rendered(t, 1);
  const filters = (theme) =>
    t.page.evaluate((id) => {
      document.documentElement.dataset.theme = id;
      const page = document.querySelector('.pdf-page[data-page="1"]');
      const filter = (selector) => getComputedStyle(page.querySelector(selector)).filter;
      return [filter("canvas"), filter(".textLayer"), filter(".annotation-layer"), getComputedStyle(page).filter];
    }, theme);
  for (const [theme, canvas] of [
    ["light", "none"],
    ["sepia", "sepia(0.18) brightness(0.97)"],
    ["ocean", "brightness(0.98)"],
    ["lavender", "brightness(0.98)"],
    ["dark", "invert(0.87) hue-rotate(180deg)"],
    ["midnight", "invert(0.87) hue-rotate(180deg)"],
    ["dusk", "invert(0.86) hue-rotate(180deg) sepia(0.35)"],
  ]) {
    assert.deepEqual(await filters(theme), [canvas, "none", "none", "none"], theme);
  }
});

test("the side panel opens beside the pages, and floats over them in a narrow window", async (t) => {
  await openReader(t, nine, { id: "panel" }, { width: 1200, height: 800 });
  await rendered(t, 1);
  const boxes = () =>
    t.page.evaluate(() => {
      const box = (selector) => document.querySelector(selector)?.getBoundingClientRect().toJSON() ?? null;
      return { panel: box(".reader-notes"), viewport: box(".pdf-viewport"), title: document.querySelector(".side-panel-heading h2")?.textContent };
    });
  await t.page.click('button[aria-label="Bookmarks"]');
  let seen = await boxes();
  assert.equal(seen.title, "Bookmarks");
  assert.equal(seen.panel.width, 255);
  assert.ok(seen.viewport.right <= seen.panel.left + 1, "the panel stands beside the viewport");
  assert.equal(await t.page.getAttribute('button[aria-label="Bookmarks"]', "aria-pressed"), "true");
  await t.page.click('button[aria-label="Notes & highlights"]');
  assert.equal((await boxes()).title, "Notes & highlights");

  await t.page.setViewportSize({ width: 700, height: 700 });
  await t.page.waitForFunction(() => document.querySelector(".reader-notes").getBoundingClientRect().width === 260);
  seen = await boxes();
  assert.deepEqual([seen.panel.top, seen.panel.bottom, seen.panel.right], [200, 700 - 35, 700]);
  assert.ok(seen.panel.left < seen.viewport.right, "the panel floats over the viewport");
  await t.page.click('.side-panel-heading button[aria-label="Close"]');
  assert.equal(await t.page.$(".reader-notes"), null);
});

test("a selection from one page into the next reports nothing", async (t) => {
  await openReader(t, nine, { id: "across" }, { width: 700, height: 1400 });
  await rendered(t, 1);
  await rendered(t, 2);
  const first = await (await t.page.$('.pdf-page[data-page="1"] .textLayer span')).boundingBox();
  const second = await (await t.page.$('.pdf-page[data-page="2"] .textLayer span')).boundingBox();
  await t.page.mouse.move(first.x + 1, first.y + first.height / 2);
  await t.page.mouse.down();
  await t.page.mouse.move(second.x + second.width - 1, second.y + second.height / 2, { steps: 10 });
  await t.page.mouse.up();
  assert.match(await t.page.evaluate(() => document.getSelection().toString()), /Page 1 reads quietly[\s\S]*Page 2 reads/);
  assert.equal((await t.page.evaluate(() => window.readerTest.reports.filter((r) => r.kind === "select"))).length, 0);
});

test("in area mode a drag over a page captures its rectangle, a click captures nothing", async (t) => {
  await openReader(t, nine, { id: "area", progress: { page: 2, mode: "single" } });
  await rendered(t, 2);
  await t.page.click('button[aria-label="Select an area"]');
  await t.page.waitForSelector(".capture-layer");
  assert.ok(await t.page.isVisible("text=Drag across a page to capture an area. Esc to cancel."));
  const box = await (await t.page.$('.pdf-page[data-page="2"]')).boundingBox();
  await t.page.mouse.click(box.x + 50, box.y + 50);
  await t.page.mouse.move(box.x + box.width * 0.1, box.y + box.height * 0.2);
  await t.page.mouse.down();
  await t.page.mouse.move(box.x + box.width * 0.3, box.y + box.height * 0.25, { steps: 5 });
  assert.ok(await t.page.isVisible(".capture-selection"));
  await t.page.mouse.up();
  const captures = await t.page.evaluate(() => window.readerTest.reports.filter((r) => r.kind === "capture"));
  assert.equal(captures.length, 1);
  assert.equal(captures[0].page, 2);
  const expected = { x: 0.1, y: 0.2, width: 0.2, height: 0.05 };
  for (const key of Object.keys(expected)) assert.ok(Math.abs(captures[0].rect[key] - expected[key]) < 0.01, `${key}: ${captures[0].rect[key]}`);
  assert.equal(await t.page.$(".capture-selection"), null);
  // Text selection is ignored in area mode.
  assert.equal((await t.page.evaluate(() => window.readerTest.reports.filter((r) => r.kind === "select"))).length, 0);
  await t.page.click('.area-notice button');
  assert.equal(await t.page.$(".capture-layer"), null);
});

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
