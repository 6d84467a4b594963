// Escape pressed in the search field closes the search bar, with each of the reader's side panels
// open and with none.
import { test } from "./lib/harness.mjs";
import { choose, startInEnglish } from "./lib/importing.mjs";
import { makePdf } from "./lib/pdfFixtures.mjs";

const book = Buffer.from(makePdf({ pages: ["A river runs here", "Another page"].map((text) => ({ width: 612, height: 792, text })) }));

test("Escape in the search field closes the bar with any side panel open", async (t) => {
  await t.page.setViewportSize({ width: 1280, height: 900 });
  await startInEnglish(t);
  await choose(t, [{ name: "River.pdf", buffer: book }]);
  await t.page.waitForSelector('.pdf-page.rendered[data-page="1"]', { timeout: 20_000 });
  // A kept snapshot, so that the snapshots panel lists a card.
  await t.page.getByRole("button", { name: "Capture full page" }).click();
  const preview = t.page.getByRole("dialog", { name: "Your snapshot" });
  await preview.getByRole("button", { name: "Keep with this book" }).click();
  await preview.waitFor({ state: "detached" });
  for (const panel of [null, "Contents", "Bookmarks", "Notes & highlights", "Snapshots"]) {
    if (panel) {
      await t.page.click(`.reader-heading button[aria-label="${panel}"]`);
      await t.page.waitForSelector(".reader-notes");
    }
    await t.page.keyboard.press("Control+f");
    await t.page.fill(".search-field", "river");
    await t.page.focus(".search-field");
    await t.page.keyboard.press("Escape");
    await t.page.waitForSelector(".search-bar", { state: "detached", timeout: 3000 }).catch(() => {
      throw new Error(`the search bar stayed open with ${panel ?? "no panel"} open`);
    });
    if (panel) await t.page.click(`.reader-heading button[aria-label="${panel}"]`);
  }

  // The bar opened first and the panel after it, the field then clicked into.
  for (const panel of ["Contents", "Bookmarks", "Notes & highlights", "Snapshots"]) {
    await t.page.click('.reader-toolbar button[aria-label="Search in this book"]');
    await t.page.click(`.reader-heading button[aria-label="${panel}"]`);
    await t.page.waitForSelector(".reader-notes");
    await t.page.click(".search-field");
    await t.page.keyboard.type("page");
    await t.page.keyboard.press("Escape");
    await t.page.waitForSelector(".search-bar", { state: "detached", timeout: 3000 }).catch(() => {
      throw new Error(`the search bar stayed open with ${panel} opened after it`);
    });
    await t.page.click(`.reader-heading button[aria-label="${panel}"]`);
  }
});
