// Escape's other paths at the end of a long session, each with the search bar open: a dialog, the
// selection menu, the snapshot preview, focus mode and area mode all close with the bar at one press.
import { test } from "./lib/harness.mjs";
import { longSessionTimeout, playLongSession } from "./lib/longSession.mjs";

// A click low on the first page: the focus leaves the search field for the book.
async function clickPage(t) {
  const box = await t.page.locator('.pdf-page[data-page="1"]').boundingBox();
  await t.page.mouse.click(box.x + box.width / 2, box.y + box.height * 0.8);
}

// A double click selects the first word of the page's text, as a reader picks a word.
async function selectFirstWord(t) {
  const line = await t.page.locator('.pdf-page[data-page="1"] .textLayer span').first().boundingBox();
  await t.page.mouse.dblclick(line.x + line.width / 4, line.y + line.height / 2);
}

const paths = [
  { name: "the settings dialog", shown: 'dialog[open] h2:text-is("Settings")', open: (t) => t.page.keyboard.press("Control+,") },
  { name: "the selection menu", shown: ".selection-menu", open: selectFirstWord },
  {
    name: "the snapshot preview",
    shown: 'dialog[open] h2:text-is("Your snapshot")',
    open: async (t) => {
      await clickPage(t);
      await t.page.keyboard.press("Control+Shift+C");
    },
  },
  { name: "focus mode", shown: ".app.focus-mode", open: (t) => t.page.getByRole("button", { name: "Focus mode" }).click() },
  {
    name: "area mode",
    shown: ".area-notice",
    open: async (t) => {
      await clickPage(t);
      await t.page.keyboard.press("Control+Shift+S");
    },
  },
];

test("after a long session, one Escape closes the search bar together with a dialog, the selection menu, focus and area mode", async (t) => {
  await playLongSession(t);
  for (const path of paths) {
    await t.page.keyboard.press("Control+f");
    await t.page.waitForFunction(() => document.activeElement?.matches(".search-bar .search-field"));
    await t.page.keyboard.press("Control+a");
    await t.page.keyboard.type("Snap 7b");
    // The notice moves the pages down once the search has run: the book is still before it does.
    await t.page.getByText("No matches in this book.").waitFor();
    await path.open(t);
    await t.page.locator(path.shown).waitFor();
    await t.page.keyboard.press("Escape");
    for (const [what, selector] of [["the search bar", ".search-bar"], [path.name, path.shown]]) {
      await t.page.locator(selector).waitFor({ state: "detached" }).catch(() => {
        throw new Error(`${what} stayed open after Escape with ${path.name}`);
      });
    }
  }
}, { timeout: longSessionTimeout });
