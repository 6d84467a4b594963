// axe-core's WCAG 2.0 to 2.2 A and AA rules over every screen a new user meets, in each interface
// language: no serious or critical violation anywhere; each one found is printed with its element.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { describeViolations, seriousViolations } from "./lib/axe.mjs";
import { headerDialogs, importEpub, importPdf, pdfReaderScreens, startIn, textReaderScreens } from "./lib/screens.mjs";

for (const language of ["ug", "tr", "en"]) {
  test(`every screen passes axe in ${language}`, async (t) => {
    const found = [];
    const check = async (screen) => {
      const violations = await seriousViolations(t.page);
      if (violations.length) found.push(describeViolations(`${language} ${screen}`, violations));
    };
    const visit = async (screens) => {
      for (const screen of screens) {
        await screen.enter(t);
        await check(screen.name);
        await screen.leave(t);
      }
    };

    await startIn(t, language);
    await check("empty library");
    await visit(headerDialogs);
    await importPdf(t);
    await check("PDF reader with the library");
    await visit(pdfReaderScreens);
    await visit(headerDialogs);
    await importEpub(t);
    await check("converted book");
    await visit(textReaderScreens);
    assert.equal(found.length, 0, `\n${found.join("\n")}`);
  }, { timeout: 180_000 });
}
