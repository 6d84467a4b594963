// The word book in Chromium: a word selected in a PDF page is added with its sentence, reviewed
// ("Show again", then known; a day later known again) with its memory meter moving, and found
// again, boxes and all, after a reload.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { choose, reload, startInEnglish, waitForToast } from "./lib/importing.mjs";
import { makePdf } from "./lib/pdfFixtures.mjs";

const sentence = "The river was wide. Gulnar crossed it at dawn! Nobody saw her go.";
const pdf = makePdf({ pages: [{ width: 900, height: 600, text: sentence }], info: { Title: "River tales" } });

/** Selects `word` in the first page's text layer with the mouse, as a person drags over it. */
async function selectWord(t, word) {
  const box = await t.page.evaluate((wanted) => {
    for (const span of document.querySelectorAll('.pdf-page[data-page="1"] .textLayer span')) {
      const node = [...span.childNodes].find((n) => n.nodeType === Node.TEXT_NODE && n.textContent.includes(wanted));
      if (!node) continue;
      const range = document.createRange();
      const at = node.textContent.indexOf(wanted);
      range.setStart(node, at);
      range.setEnd(node, at + wanted.length);
      return range.getBoundingClientRect().toJSON();
    }
    return null;
  }, word);
  assert.ok(box, `"${word}" is in the text layer`);
  await t.page.mouse.move(box.x + 1, box.y + box.height / 2);
  await t.page.mouse.down();
  await t.page.mouse.move(box.x + box.width - 1, box.y + box.height / 2, { steps: 6 });
  await t.page.mouse.up();
}

/** The words as the browser database holds them. */
function storedWords(t) {
  return t.page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const request = indexedDB.open("varek-desk", 1);
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const get = request.result.transaction("settings").objectStore("settings").get("words");
          get.onsuccess = () => {
            request.result.close();
            resolve(get.result ?? null);
          };
          get.onerror = () => reject(get.error);
        };
      }),
  );
}

async function waitForStoredWords(t, check, what) {
  const end = Date.now() + 10_000;
  let last;
  while (Date.now() < end) {
    last = await storedWords(t);
    if (last && check(last)) return last;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`timed out waiting for ${what}; stored: ${JSON.stringify(last)}`);
}

const dialog = (t) => t.page.getByRole("dialog", { name: "Word book" });
const litPips = (t) => dialog(t).locator(".word-card .pip.lit").count();
const answer = async (t, name) => {
  await dialog(t).getByRole("button", { name: "Show meaning" }).click();
  await dialog(t).getByRole("button", { name }).click();
};

test("a word selected on a page is added with its sentence, reviewed twice, and kept over a reload", async (t) => {
  await t.page.clock.install({ time: new Date(2025, 4, 5, 9, 0) });
  await t.page.setViewportSize({ width: 1280, height: 900 });
  await startInEnglish(t, "/e2e/words.html");
  await choose(t, [{ name: "river.pdf", buffer: Buffer.from(pdf) }]);
  await t.page.waitForSelector('.pdf-page.rendered[data-page="1"] .textLayer span');

  await selectWord(t, "crossed");
  const add = t.page.getByRole("dialog", { name: "Add to word book" });
  const field = add.getByRole("textbox", { name: "Word" });
  assert.equal(await field.inputValue(), "crossed");
  assert.ok(await field.evaluate((element) => element === document.activeElement), "the word field has the focus");
  assert.equal(await add.locator("blockquote").textContent(), "Gulnar crossed it at dawn!");
  await add.getByRole("textbox", { name: "Meaning" }).fill("went over");
  await add.getByRole("button", { name: "Save" }).click();
  await add.waitFor({ state: "detached" });
  // The notice comes once the word is stored.
  assert.deepEqual(await waitForToast(t, "Added to the word book"), { text: "Added to the word book", error: false, role: "status" });
  assert.equal(await t.page.evaluate(() => document.getSelection().toString()), "");
  const [added] = await waitForStoredWords(t, (words) => words.length === 1, "the new word");
  assert.deepEqual(
    { text: added.text, meaning: added.meaning, context: added.context, bookTitle: added.bookTitle, page: added.page, box: added.box, due: added.due },
    { text: "crossed", meaning: "went over", context: "Gulnar crossed it at dawn!", bookTitle: "River tales", page: 1, box: 0, due: "2025-05-05" },
  );

  // First review: shown again, it comes back at the end of the same review; then known.
  await t.page.getByRole("button", { name: "Word book" }).click();
  assert.equal(await litPips(t), 0);
  await dialog(t).getByRole("tab", { name: "Review (1)" }).click();
  assert.equal(await dialog(t).locator(".review-progress").textContent(), "1 / 1");
  await answer(t, "Show again");
  assert.equal(await dialog(t).locator(".review-progress").textContent(), "2 / 2");
  assert.equal(await dialog(t).locator(".review-word").textContent(), "crossed");
  await answer(t, "I know it");
  await dialog(t).getByText("Today’s review is done! 👏").waitFor();
  await dialog(t).getByRole("button", { name: "Words" }).click();
  assert.equal(await litPips(t), 1);
  assert.equal(await dialog(t).getByRole("tab", { name: /^Review/ }).textContent(), "Review (0)");
  await waitForStoredWords(t, ([word]) => word.box === 1 && word.due === "2025-05-06", "box 1, due tomorrow");
  await dialog(t).locator(".modal-heading").getByRole("button", { name: "Close" }).click();

  // The next day it is due again; known, it moves up to box 2, due in two days.
  await t.page.clock.setSystemTime(new Date(2025, 4, 6, 9, 0));
  await t.page.getByRole("button", { name: "Word book" }).click();
  await dialog(t).getByRole("tab", { name: "Review (1)" }).click();
  await answer(t, "I know it");
  await dialog(t).getByRole("button", { name: "Words" }).click();
  assert.equal(await litPips(t), 2);
  await waitForStoredWords(t, ([word]) => word.box === 2 && word.due === "2025-05-08", "box 2, due in two days");

  await reload(t);
  await t.page.getByRole("button", { name: "Word book" }).click();
  const card = dialog(t).locator(".word-card");
  await card.waitFor();
  assert.equal(await card.locator(".word-text").textContent(), "crossed");
  assert.equal(await card.getByRole("textbox", { name: "Meaning" }).inputValue(), "went over");
  assert.equal(await card.locator("blockquote").textContent(), "Gulnar crossed it at dawn!");
  assert.equal(await card.locator(".word-source").textContent(), "River tales · Page 1");
  assert.equal(await card.getByRole("img").getAttribute("aria-label"), "Memory level: 2 / 5");
  assert.equal(await litPips(t), 2);
  assert.equal(await dialog(t).getByRole("tab", { name: /^Words/ }).textContent(), "Words (1)");
});
