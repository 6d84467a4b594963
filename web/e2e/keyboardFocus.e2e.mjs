// The Tab walk over every screen a new user meets, left to right and right to left: each control
// reached shows that it has the focus, and the reader's scrolling viewport takes the focus.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { walkWithTab } from "./lib/focusWalk.mjs";
import { headerDialogs, importEpub, importPdf, pdfReaderScreens, startIn, textReaderScreens } from "./lib/screens.mjs";

/** A walker of screens in one language; `faults` collects what every walk found. */
function walker(t, language) {
  const faults = [];
  const walk = async (screen) => {
    const found = await walkWithTab(t.page, `${language} ${screen}`);
    assert.ok(found.reached > 0, `${screen}: the Tab key reached no control`);
    faults.push(...found.faults);
  };
  const visit = async (screens) => {
    for (const screen of screens) {
      await screen.enter(t);
      await walk(screen.name);
      await screen.leave(t);
    }
  };
  return { faults, walk, visit };
}

// Chromium would focus the scroller without its tabindex; WebKitGTK would not.
const viewportReached = (t) =>
  t.page.evaluate(() => {
    const viewport = document.querySelector(".pdf-viewport");
    return window.__walked.has(viewport) && viewport.hasAttribute("tabindex");
  });

// Without transitions, a control's look is settled by the next frame.
const calm = { reducedMotion: true };

for (const language of ["ug", "en"]) {
  test(`the empty library and the header's dialogs show the focus in ${language}`, async (t) => {
    const { faults, walk, visit } = walker(t, language);
    await startIn(t, language, calm);
    await walk("empty library");
    await visit(headerDialogs);
    assert.equal(faults.length, 0, `\n${faults.join("\n")}`);
  }, { timeout: 240_000 });

  test(`the library with books, the reader and what it opens show the focus in ${language}`, async (t) => {
    const { faults, walk, visit } = walker(t, language);
    await startIn(t, language, calm);
    await importPdf(t);
    await walk("PDF reader with the library");
    assert.ok(await viewportReached(t), "the PDF viewport never took the focus");
    await visit(pdfReaderScreens);
    await importEpub(t);
    await walk("converted book");
    assert.ok(await viewportReached(t), "the text viewport never took the focus");
    await visit(textReaderScreens);
    assert.equal(faults.length, 0, `\n${faults.join("\n")}`);
  }, { timeout: 240_000 });
}
