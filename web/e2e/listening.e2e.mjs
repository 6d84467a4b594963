// What the page tells a listener, in Chromium: the library's cards as a list that knows its size,
// named controls whose state matches what they show, and a converted page whose paragraphs each
// carry their own direction and the language the book declares.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { importEpub, importPdf, startIn } from "./lib/screens.mjs";

test("the library's cards are a list of all the books, each with its place", async (t) => {
  await startIn(t, "en");
  await importPdf(t);
  await importEpub(t);
  const list = await t.page.evaluate(() => {
    const list = document.querySelector(".library-panel [role=list]");
    return {
      name: list.getAttribute("aria-label"),
      children: [...list.children].map((c) => [c.getAttribute("role"), c.getAttribute("aria-posinset"), c.getAttribute("aria-setsize")]),
      opens: [...list.querySelectorAll(".book-open")].map((b) => [b.getAttribute("aria-label"), b.textContent]),
    };
  });
  assert.equal(list.name, "My library");
  assert.deepEqual(list.children, [["listitem", "1", "2"], ["listitem", "2", "2"]]);
  // Each open button's name holds the text it shows, whole.
  for (const [name, shown] of list.opens) assert.equal(name, `Continue reading: ${shown}`);
});

test("controls are named for what they do and report the state they show", async (t) => {
  await startIn(t, "en");
  await importPdf(t);
  const toggle = ".header-actions button:has(svg.lucide-panel-right)";
  const state = () =>
    t.page.evaluate((selector) => {
      const button = document.querySelector(selector);
      return { name: button.getAttribute("aria-label"), pressed: button.getAttribute("aria-pressed"), expanded: button.getAttribute("aria-expanded") };
    }, toggle);
  assert.deepEqual(await state(), { name: "Hide book list", pressed: null, expanded: "true" });
  await t.page.click(toggle);
  await t.page.waitForFunction(() => !document.querySelector(".library-panel"));
  assert.deepEqual(await state(), { name: "Show book list", pressed: null, expanded: "false" });

  const goal = await t.page.evaluate(() => {
    const button = document.querySelector(".status-goal");
    return { name: button.getAttribute("aria-label"), shown: button.innerText.replace(/\s+/g, " ") };
  });
  assert.match(goal.name, /^Reading activity: (Day streak \d+, )?\d+ \/ 30 minutes$/);
  assert.ok(goal.name.replace(/[,:]/g, "").endsWith(goal.shown), `${goal.name} / ${goal.shown}`);

  const viewport = await t.page.evaluate(() => {
    const v = document.querySelector(".pdf-viewport");
    return { role: v.getAttribute("role"), name: v.getAttribute("aria-label"), tabIndex: v.tabIndex };
  });
  assert.deepEqual(viewport, { role: "region", name: "Quiet Pages", tabIndex: 0 });
});

test("a converted page's paragraphs carry their own direction and the book's language", async (t) => {
  // An English interface: the pages' language can only come from the book.
  await startIn(t, "en");
  await importEpub(t);
  const page = await t.page.evaluate(() => {
    const article = document.querySelector(".text-page");
    return [...article.querySelectorAll("h1, p")].map((p) => ({
      text: p.textContent.slice(0, 12),
      dir: getComputedStyle(p).direction,
      lang: p.closest("[lang]").getAttribute("lang"),
    }));
  });
  assert.deepEqual(
    page.map(({ dir, lang }) => [dir, lang]),
    [["rtl", "ug"], ["rtl", "ug"], ["ltr", "ug"], ["rtl", "ug"], ["rtl", "ug"]],
    JSON.stringify(page),
  );
});
