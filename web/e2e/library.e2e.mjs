// The library panel in Chromium over the browser database: the virtual list with 1,000 books,
// search, editing and removal as a person does them, and the panel in both page directions.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { test } from "./lib/harness.mjs";
import { makeBooks, preferencesIn, readRecord, seedLibrary, storedRecord } from "./lib/library.mjs";

const english = { preferences: preferencesIn("en") };
const rowHeight = 124;

const cardTitles = (page) => page.locator(".book-card .book-title-text").allTextContents();

async function scrollList(page, top) {
  await page.locator(".book-list").evaluate((list, y) => {
    list.scrollTop = y;
    list.dispatchEvent(new Event("scroll"));
  }, top);
  // One frame for React to draw the new window.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

async function sortByTitle(page) {
  await page.getByRole("combobox", { name: "Reading progress" }).selectOption("title");
}

test("with 1,000 books only the rows in view and three around them are in the page", async (t) => {
  await t.page.setViewportSize({ width: 1280, height: 800 });
  await seedLibrary(t, makeBooks(1000), english);
  await sortByTitle(t.page);
  const height = await t.page.locator(".book-list").evaluate((list) => list.clientHeight);
  assert.ok(height > 300, `list is ${height} px high`);

  const expectWindow = async (top) => {
    const first = Math.max(0, Math.floor(top / rowHeight) - 3);
    const end = Math.min(1000, Math.ceil((top + height) / rowHeight) + 3);
    const titles = await cardTitles(t.page);
    const expected = Array.from({ length: end - first }, (_, i) => `Book ${String(first + i).padStart(4, "0")}`);
    assert.deepEqual(titles, expected, `scrolled to ${top}`);
  };
  await expectWindow(0);
  assert.equal(await t.page.locator(".book-card").count(), Math.ceil(height / rowHeight) + 3);

  for (const top of [12_400, 50_000, 1000 * rowHeight - height]) {
    await scrollList(t.page, top);
    await expectWindow(top);
  }
  // The card at the top of the view is the one the scroll position names, where a person sees it.
  await scrollList(t.page, 100 * rowHeight);
  const listTop = (await t.page.locator(".book-list").boundingBox()).y;
  const card = (await t.page.getByRole("button", { name: "Continue reading: Book 0100" }).boundingBox()).y;
  assert.ok(Math.abs(card - listTop) < 12, `Book 0100 at ${card}, list top at ${listTop}`);
  assert.deepEqual(await t.page.locator(".book-list-spacer").evaluate((el) => el.offsetHeight), 1000 * rowHeight);
});

test("typing a search narrows the list; the tab counts stay those of the library", async (t) => {
  await seedLibrary(t, makeBooks(1000), english);
  const tabs = () => t.page.locator(".library-filters .filter-tab").allTextContents();
  const before = await tabs();
  assert.deepEqual(before, ["All books1000", "Favorites143", "Reading0", "To read1000", "Finished0"]);
  const field = t.page.getByRole("searchbox", { name: "Search title, author or tag…" });
  await field.pressSequentially("book 004");
  // Ten books match, newest first; the spacer holds exactly their rows.
  const titles = await cardTitles(t.page);
  assert.deepEqual(titles, Array.from({ length: titles.length }, (_, i) => `Book 004${9 - i}`));
  assert.ok(titles.length >= 5, titles.join());
  assert.equal(await t.page.locator(".book-list-spacer").evaluate((el) => el.offsetHeight), 10 * rowHeight);
  await field.fill("POETRY");
  assert.equal(await t.page.locator(".book-list-spacer").evaluate((el) => el.offsetHeight), 100 * rowHeight);
  await field.fill("mira stone book 0999");
  assert.deepEqual(await cardTitles(t.page), []);
  await field.fill("Book 0999");
  assert.deepEqual(await cardTitles(t.page), ["Book 0999"]);
  await field.fill("no such book");
  await t.page.getByRole("heading", { name: "No matching books" }).waitFor();
  assert.deepEqual(await tabs(), before);
});

test("editing a book as a person would is stored in the browser database", async (t) => {
  const books = makeBooks(3);
  const id = books[1].id;
  await seedLibrary(t, books, { preferences: preferencesIn("en", { shelves: ["Work", "Home"] }) });
  await t.page.getByRole("button", { name: "Book details: Book 0001" }).click();
  const dialog = t.page.getByRole("dialog", { name: "Book details" });
  await dialog.waitFor();

  // A title of blanks cannot be saved.
  await dialog.getByRole("textbox", { name: "Title" }).fill("   ");
  assert.equal(await dialog.getByRole("button", { name: "Save" }).isDisabled(), true);
  await dialog.getByRole("textbox", { name: "Title" }).press("Enter");
  assert.equal(await dialog.isVisible(), true);

  await dialog.getByRole("textbox", { name: "Title" }).fill("  Qutadghu Bilig ");
  await dialog.getByRole("textbox", { name: "Author" }).fill("Yusuf Khas Hajib");
  await dialog.getByRole("textbox", { name: "Tags (comma-separated)" }).fill("classic, poetry\u060Cتارىخ,, ");
  await dialog.getByRole("combobox", { name: "Reading status" }).selectOption("finished");
  await dialog.getByRole("checkbox", { name: "Home" }).check();
  await dialog.getByRole("button", { name: "Add to favorites" }).click();
  await dialog.getByRole("button", { name: "Save" }).click();
  await dialog.waitFor({ state: "detached" });

  const saved = await storedRecord(t.page, "books", id, (r) => r?.status === "finished", "the finished book");
  assert.equal(saved.title, "Qutadghu Bilig");
  assert.deepEqual(saved.tags, ["classic", "poetry", "تارىخ"]);
  assert.equal(saved.status, "finished");
  assert.deepEqual(saved.shelves, ["Home"]);
  assert.equal(saved.favorite, true);
  assert.match(saved.finishedAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  await t.page.getByRole("button", { name: "Continue reading: Qutadghu Bilig" }).waitFor();

  // Reading it again takes the finishing time away.
  await t.page.getByRole("button", { name: "Book details: Qutadghu Bilig" }).click();
  await dialog.getByRole("combobox", { name: "Reading status" }).selectOption("reading");
  await dialog.getByRole("button", { name: "Save" }).click();
  await dialog.waitFor({ state: "detached" });
  const again = await storedRecord(t.page, "books", id, (r) => r?.status === "reading", "the book read again");
  assert.equal(again.status, "reading");
  assert.equal("finishedAt" in again, false);

  // The shelf chip now holds it; after a reload the edits are still there.
  await t.page.reload();
  await t.page.locator(".book-card").first().waitFor();
  await t.page.getByRole("button", { name: "Home", exact: true }).click();
  assert.deepEqual(await cardTitles(t.page), ["Qutadghu Bilig"]);
});

test("a new shelf is typed into its focused field and becomes a chip", async (t) => {
  await seedLibrary(t, makeBooks(2), english);
  await t.page.getByRole("button", { name: "New shelf" }).click();
  const dialog = t.page.getByRole("dialog", { name: "New shelf" });
  await dialog.waitFor();
  // A person types at once: the name field, not the close button, has the keyboard focus.
  assert.equal(await t.page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.closest("label")?.textContent), "Shelf name");
  await t.page.keyboard.type("Travel");
  await t.page.keyboard.press("Enter");
  await dialog.waitFor({ state: "detached" });
  await t.page.getByRole("button", { name: "Travel", exact: true }).waitFor();
});

test("removing a book deletes its record, snapshots, file and position", async (t) => {
  const books = makeBooks(3, (i) => (i === 2 ? { title: 'The "Long" <Night>' } : {}));
  const id = books[2].id;
  const snapshot = { id: "snap-1", bookId: id, page: 3, image: "data:image/png;base64,AA", createdAt: new Date().toISOString() };
  await seedLibrary(t, books, { ...english, files: books.map((b) => b.id), snapshots: [snapshot] });
  await t.page.evaluate((bookId) => {
    localStorage.setItem(`progress:${bookId}`, JSON.stringify({ page: 3, offset: 0, zoom: 1, mode: "continuous", fit: "width" }));
  }, id);
  assert.ok(await readRecord(t.page, "snapshots", "snap-1"));

  await t.page.getByRole("button", { name: 'Book details: The "Long" <Night>' }).click();
  await t.page.getByRole("button", { name: "Remove from library" }).click();
  const confirm = t.page.getByRole("dialog", { name: "Remove from library" });
  await confirm.waitFor();
  assert.equal(
    await confirm.locator("p").textContent(),
    "Remove “The \"Long\" <Night>” and its notes from this library? Your original PDF is kept.",
  );
  await confirm.getByRole("button", { name: "Remove", exact: true }).click();
  await confirm.waitFor({ state: "detached" });

  assert.deepEqual(await cardTitles(t.page), ["Book 0001", "Book 0000"]);
  assert.equal(await readRecord(t.page, "books", id), null);
  assert.equal(await readRecord(t.page, "files", id), null);
  assert.equal(await readRecord(t.page, "snapshots", "snap-1"), null);
  assert.deepEqual(await readRecord(t.page, "files", books[0].id), { blobSize: 15 });
  assert.equal(await t.page.evaluate((bookId) => localStorage.getItem(`progress:${bookId}`), id), null);
  assert.equal(await t.page.locator(".library-footer").textContent(), "Local library2 books");
});

for (const [language, dir] of [["ug", "rtl"], ["en", "ltr"]]) {
  test(`the panel reads ${dir} in ${language === "ug" ? "Uyghur" : "English"}`, async (t) => {
    await t.page.setViewportSize({ width: 1200, height: 760 });
    const books = makeBooks(6, (i) => ({
      title: ["قۇتادغۇ بىلىك", "Anatomy of Calm", "ئانا يۇرت", "Notes", "Kutadgu Bilig", "Long title that runs on far past the width of a card"][i],
      status: ["reading", "finished", "want", undefined, "reading", "want"][i],
    }));
    await seedLibrary(t, books, { preferences: preferencesIn(language, { shelves: ["Work"] }) });
    assert.equal(await t.page.evaluate(() => document.documentElement.dir), dir);
    const panel = await t.page.locator(".library-panel").boundingBox();
    const card = t.page.locator(".book-card").first();
    const cover = await card.locator(".book-cover").boundingBox();
    const text = await card.locator(".book-text").boundingBox();
    if (dir === "rtl") {
      assert.ok(panel.x + panel.width >= 1199, "the panel sits at the right edge");
      assert.ok(cover.x > text.x, "the cover comes first, on the right");
    } else {
      assert.equal(panel.x, 0);
      assert.ok(cover.x < text.x, "the cover comes first, on the left");
    }
    assert.equal(panel.width, 328);
    const outDir = path.join(t.webDir, "test-results");
    mkdirSync(outDir, { recursive: true });
    await t.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    await t.page.screenshot({ path: path.join(outDir, `library-${language}.png`) });
    await t.page.locator(".view-switch .icon-button").nth(1).click();
    await t.page.screenshot({ path: path.join(outDir, `library-${language}-grid.png`) });
  });
}
