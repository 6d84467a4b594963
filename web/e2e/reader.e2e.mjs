// The reader view in Chromium on generated PDFs: a 1,000-page book mounts only its rendering window,
// reopens exactly at its saved page and holds it, the layouts and spreads show the right pages, page
// events are clamped and the resume notice starts again.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { toBase64 } from "./lib/pages.mjs";
import { makePdf } from "./lib/pdfFixtures.mjs";
import { letter, longA4, longLetter, nine, nineRightToLeft, openReader, pageAtTop, rendered, saved, settle, shownPages, stored } from "./lib/readerPage.mjs";
import { shotsTo } from "./lib/shots.mjs";

// Screenshots of the layouts, for a person to look at, when READER_SHOTS names a folder.
const shot = shotsTo("READER_SHOTS");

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

