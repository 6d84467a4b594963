// On the reader's pages in Chromium: Ctrl+wheel zoom, the text layer's selections, highlights, the
// themes' canvas filters, the side panel and area captures.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { book, nine, openReader, rendered, stored } from "./lib/readerPage.mjs";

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

