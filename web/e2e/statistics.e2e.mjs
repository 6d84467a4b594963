// The statistics dialog in Chromium over seeded statistics and books, in Uyghur and in English:
// the figures, the activity map running left to right inside the right-to-left dialog and scrolled
// to the newest weeks, the yearly goal surviving a reload, an achievement celebrated once, and the
// year summary handed to the designer.
// Screenshots of the dialog and the banner go to test-results/ for a look.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { test } from "./lib/harness.mjs";
import { makeBooks, preferencesIn, storedRecord } from "./lib/library.mjs";

// A fixed moment (a Wednesday) in the browser's own zone; every day key is made in the page.
const now = new Date(2025, 8, 24, 10, 0);
const days = 400;
const minutesOn = (i) => 1 + (i % 7) * 10;
// Every eleventh day has no reading, so the current and the longest streak are both 10 days.
const readOn = (i) => i % 11 !== 10;

const readingBook = (i) => ({ status: "reading", lastOpenedAt: new Date(Date.UTC(2025, 8, 1 + i)).toISOString() });
const books = makeBooks(10, (i) => {
  if (i < 6) return readingBook(i);
  if (i < 9) return { status: "finished", finishedAt: new Date(2025, i - 5, 10).toISOString() };
  return { status: "finished", finishedAt: new Date(2024, 5, 10).toISOString() };
});
const totalMinutes = Array.from({ length: days }, (_, i) => i).filter(readOn).reduce((sum, i) => sum + minutesOn(i), 0);

/** Opens the interface at the fixed moment and stores the books, preferences and statistics. */
async function seed(t, preferences) {
  await t.page.clock.setFixedTime(now);
  await t.open("/");
  await t.page.waitForSelector(".status-bar");
  await t.page.evaluate(
    async ({ books, preferences, days, bookId }) => {
      const key = (date) =>
        `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, "0")}-${String(date.getDate()).padStart(2, "0")}`;
      const stats = {};
      const today = new Date();
      for (let i = 0; i < days; i++) {
        if (i % 11 === 10) continue;
        const date = new Date(today.getFullYear(), today.getMonth(), today.getDate() - i);
        const seconds = (1 + (i % 7) * 10) * 60;
        stats[key(date)] = { seconds, pages: [`${bookId}:${i + 1}`, `${bookId}:${i + 2}`], books: { [bookId]: seconds } };
      }
      const db = await new Promise((resolve, reject) => {
        const request = indexedDB.open("varek-desk", 1);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      await new Promise((resolve, reject) => {
        const tx = db.transaction(["books", "settings"], "readwrite");
        for (const book of books) tx.objectStore("books").put(book, book.id);
        tx.objectStore("settings").put(preferences, "preferences");
        tx.objectStore("settings").put(stats, "stats");
        tx.oncomplete = resolve;
        tx.onerror = () => reject(tx.error);
      });
      db.close();
    },
    { books, preferences, days, bookId: books[0].id },
  );
  await t.page.reload({ waitUntil: "load" });
  await t.page.waitForSelector(".book-card");
  await t.page.evaluate(() => document.fonts.ready);
}

const everyAchievement = ["streak7", "firstBook", "hours10", "hours100"];

async function openStatistics(t, label) {
  await t.page.getByRole("button", { name: label, exact: true }).first().click();
  await t.page.waitForSelector("dialog .statistics-content");
}

async function screenshot(t, name, locator) {
  const folder = path.join(t.webDir, "test-results");
  mkdirSync(folder, { recursive: true });
  await t.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await (locator ?? t.page).screenshot({ path: path.join(folder, name) });
}

/** Where the activity map's cells sit and what its labels and the week chart say. */
const mapState = (page) =>
  page.evaluate(() => {
    const dialog = document.querySelector("dialog.modal");
    const scroller = dialog.querySelector(".heatmap-scroll");
    const cells = [...dialog.querySelectorAll(".heatmap-grid > span")];
    const box = (element) => element.getBoundingClientRect();
    const view = box(scroller);
    const today = cells.findLast((cell) => cell.dataset.level !== "future");
    return {
      dialogDirection: getComputedStyle(dialog).direction,
      mapDirection: getComputedStyle(scroller).direction,
      cells: cells.length,
      // The first column (oldest week) lies left of the last, rows run top to bottom.
      firstLeft: box(cells[0]).left,
      lastLeft: box(cells[cells.length - 1]).left,
      secondTop: box(cells[1]).top - box(cells[0]).top,
      scrolledToEnd: Math.abs(scroller.scrollLeft + scroller.clientWidth - scroller.scrollWidth) <= 1,
      todayVisible: box(today).right <= view.right + 0.5 && box(today).left >= view.left - 0.5,
      todayTitle: today.title,
      futureTitles: cells.filter((cell) => cell.dataset.level === "future").map((cell) => cell.title),
      months: [...dialog.querySelectorAll(".heatmap-months span")].map((span) => span.textContent),
      weekdays: [...dialog.querySelectorAll(".week-name")].map((span) => span.textContent),
      weekMinutes: [...dialog.querySelectorAll(".week-day > .numeric")].map((span) => Number(span.textContent)),
      levelColours: Object.fromEntries(
        ["0", "4"].map((level) => [level, getComputedStyle(dialog.querySelector(`.heatmap-grid [data-level="${level}"]`)).backgroundColor]),
      ),
      line: getComputedStyle(document.documentElement).getPropertyValue("--line").trim(),
      blue: getComputedStyle(document.documentElement).getPropertyValue("--blue").trim(),
      mapLabel: dialog.querySelector(".heatmap-grid").getAttribute("aria-label"),
      tiles: [...dialog.querySelectorAll(".stat-tile strong")].map((strong) => Number(strong.textContent)),
      reading: [...dialog.querySelectorAll(".reading-title")].map((span) => span.textContent),
      earned: dialog.querySelectorAll(".achievement.earned").length,
      tilesShown: dialog.querySelectorAll(".achievement").length,
    };
  });

const arabic = /^[\u0600-\u06ff0-9،\s-]+$/;
const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(", ")})`;

test("in Uyghur the map runs left to right inside the right-to-left dialog, with Uyghur names", async (t) => {
  await t.page.setViewportSize({ width: 1280, height: 2300 });
  await seed(t, preferencesIn("ug", { yearGoal: 12, earned: everyAchievement }));
  await openStatistics(t, "ئوقۇش پائالىيىتى");
  const state = await mapState(t.page);
  assert.equal(state.dialogDirection, "rtl");
  assert.equal(state.mapDirection, "ltr");
  assert.equal(state.cells, 371);
  assert.ok(state.firstLeft < state.lastLeft, `oldest week at ${state.firstLeft}, newest at ${state.lastLeft}`);
  assert.equal(state.secondTop, 13, "Monday sits one 10 px cell and a 3 px gap below Sunday");
  assert.ok(state.scrolledToEnd && state.todayVisible, "opened on the newest weeks");
  assert.deepEqual(state.futureTitles, ["", "", ""], "Thursday to Saturday are blank, without a tooltip");
  assert.match(state.todayTitle, /^24-سېنتەبىر، 2025 · 1 مىنۇت$/);
  const months = state.months.filter(Boolean);
  assert.ok(months.length >= 12, months.join(","));
  for (const month of months) assert.match(month, arabic, `month label ${month}`);
  assert.equal(state.weekdays.length, 7);
  for (const day of state.weekdays) assert.match(day, arabic, `weekday ${day}`);
  assert.equal(state.weekdays[6], "چا", "the week ends today, a Wednesday");
  assert.equal(state.levelColours["0"], rgb(state.line));
  assert.equal(state.levelColours["4"], rgb(state.blue));
  assert.equal(state.mapLabel, `ئۆتكەن بىر يىللىق ئوقۇش پائالىيىتى، جەمئىي ${totalMinutes} مىنۇت`);
  await screenshot(t, "statistics-ug.png", t.page.locator("dialog.modal"));
});

test("in English the tiles, the week, the challenge, the books and the achievements show the figures", async (t) => {
  await t.page.setViewportSize({ width: 1280, height: 2300 });
  await seed(t, preferencesIn("en", { yearGoal: 12, earned: everyAchievement }));
  await openStatistics(t, "Reading activity");
  const state = await mapState(t.page);
  assert.equal(state.dialogDirection, "ltr");
  // Today 1 minute and 2 pages, streaks 10 and 10, three finished this year, ten books.
  assert.deepEqual(state.tiles, [1, 2, 10, 10, 3, 10]);
  assert.deepEqual(state.weekMinutes, [61, 51, 41, 31, 21, 11, 1]);
  assert.deepEqual(state.weekdays, ["Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"]);
  assert.equal(state.todayTitle, "Sep 24, 2025 · 1 minutes");
  assert.deepEqual(state.months.filter(Boolean).slice(-3), ["Jul", "Aug", "Sep"]);
  // The five most recently opened of the six being read.
  assert.deepEqual(state.reading, ["Book 0005", "Book 0004", "Book 0003", "Book 0002", "Book 0001"]);
  assert.equal(state.tilesShown, 8);
  assert.equal(state.earned, 4, "a week's streak, the first book and 10 and 100 hours");
  const dialog = t.page.locator("dialog.modal");
  assert.equal(await dialog.locator(".year-challenge h3").textContent(), "2025 reading challenge");
  assert.equal(await dialog.getByText("3 / 12 books").textContent(), "3 / 12 books · Behind schedule by 5");
  assert.equal(await dialog.getByText("1 / 30 minutes").count(), 1);
  assert.equal(await dialog.getByText(`· ${totalMinutes} minutes in total`).count(), 1);
  await screenshot(t, "statistics-en.png", dialog);
});

test("the yearly goal is stored as typed, rounded, and shows again after a reload", async (t) => {
  await seed(t, preferencesIn("en", { earned: everyAchievement }));
  await openStatistics(t, "Reading activity");
  const field = t.page.getByLabel("Yearly goal (books)");
  assert.equal(await field.inputValue(), "0");
  await field.fill("2.6");
  // Three books finished this year meet a goal of 3: the yearly challenge is celebrated at once.
  await t.page.getByText("You earned “Yearly challenge”.").waitFor();
  await storedRecord(t.page, "settings", "preferences", (p) => p?.yearGoal === 3 && p.earned.includes("yearGoal:2025"), "yearGoal 3");
  await t.page.reload({ waitUntil: "load" });
  await t.page.waitForSelector(".book-card");
  await openStatistics(t, "Reading activity");
  assert.equal(await t.page.getByLabel("Yearly goal (books)").inputValue(), "3");
  assert.equal(await t.page.locator("dialog").getByText("3 / 3 books").textContent(), "3 / 3 books · Goal reached!");
  assert.equal(await t.page.locator(".celebration-banner").count(), 0, "celebrated once only");
});

test("a new achievement shows the banner under the header, and its button opens the statistics", async (t) => {
  await t.page.setViewportSize({ width: 1280, height: 820 });
  // Everything reached is already celebrated except the week's streak.
  await seed(t, preferencesIn("ug", { earned: ["firstBook", "hours10", "hours100"] }));
  const banner = t.page.locator(".celebration-banner");
  await banner.waitFor();
  assert.equal(await banner.getAttribute("role"), "status");
  assert.match(await banner.textContent(), /«بىر ھەپتە ئۈزۈلمەي» مۇۋەپپەقىيىتىنى قولغا كەلتۈردىڭىز/);
  const place = await banner.evaluate(async (element) => {
    await Promise.all(element.getAnimations().map((animation) => animation.finished));
    const box = element.getBoundingClientRect();
    return { top: box.top, centre: box.left + box.width / 2, width: document.documentElement.clientWidth };
  });
  assert.ok(Math.abs(place.top - 72) < 1, `top at ${place.top}`);
  assert.ok(Math.abs(place.centre - place.width / 2) < 1, `centred at ${place.centre} of ${place.width}`);
  await screenshot(t, "celebration-ug.png");
  await storedRecord(t.page, "settings", "preferences", (p) => p?.earned?.includes("streak7"), "earned streak7");
  await banner.getByRole("button", { name: "مۇۋەپپەقىيەتلەرنى كۆرۈش" }).click();
  await t.page.waitForSelector("dialog .statistics-content");
  assert.equal(await banner.count(), 0);
  await t.page.reload({ waitUntil: "load" });
  await t.page.waitForSelector(".book-card");
  assert.equal(await t.page.locator(".celebration-banner").count(), 0, "celebrated once only");
});

test("on a narrow window the map scrolls and opens on the newest weeks, in Uyghur", async (t) => {
  await t.page.setViewportSize({ width: 560, height: 900 });
  await seed(t, preferencesIn("ug", { yearGoal: 12, earned: everyAchievement }));
  await openStatistics(t, "ئوقۇش پائالىيىتى");
  await t.page.locator("dialog .heatmap").scrollIntoViewIfNeeded();
  const state = await mapState(t.page);
  const overflow = await t.page.evaluate(() => {
    const scroller = document.querySelector(".heatmap-scroll");
    return { scrollWidth: scroller.scrollWidth, clientWidth: scroller.clientWidth, scrollLeft: scroller.scrollLeft };
  });
  assert.ok(overflow.scrollWidth > overflow.clientWidth, JSON.stringify(overflow));
  assert.ok(overflow.scrollLeft > 0 && state.scrolledToEnd && state.todayVisible, JSON.stringify(overflow));
  assert.ok(state.firstLeft < 0, "the oldest weeks lie out of view to the left");
  await screenshot(t, "statistics-ug-narrow.png");
});

test("the year-summary button closes the statistics and opens the designer on this year's figures", async (t) => {
  await seed(t, preferencesIn("en", { yearGoal: 12, earned: everyAchievement }));
  await openStatistics(t, "Reading activity");
  await t.page.getByRole("button", { name: "Make a year-in-review image" }).click();
  const designer = t.page.locator("dialog.modal").filter({ has: t.page.getByRole("heading", { name: "Year in review" }) });
  await designer.waitFor();
  assert.equal(await t.page.locator("dialog .statistics-content").count(), 0, "the statistics dialog is closed");
  await designer.getByRole("button", { name: "Save design" }).click();
  const [stored] = await storedRecord(t.page, "settings", "designs", (list) => Array.isArray(list) && list.length === 1, "the summary design");
  // 24 September is the 267th day of 2025: the days read since 1 January are i = 0 to 266.
  const thisYear = Array.from({ length: 267 }, (_, i) => i).filter(readOn);
  assert.equal(stored.kind, "summary");
  assert.deepEqual(stored.summary, {
    year: 2025,
    books: 3,
    minutes: thisYear.reduce((sum, i) => sum + minutesOn(i), 0),
    longest: 10,
    pages: 2 * thisYear.length,
    days: thisYear.length,
  });
});
