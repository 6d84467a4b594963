// The application shell in Chromium as a reader meets it: it starts in Uyghur right to left, follows
// the stored language and theme, recolours on a theme change, and its welcome screen's controls work.
// A screenshot per language is written to test-results/ for a look at the script and the mirroring.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { test } from "./lib/harness.mjs";
import { storePreferences } from "./lib/preferences.mjs";

const english = { welcome: "A little space. A whole world.", choose: "Choose a book file" };

/** Opens the interface and waits until the store has loaded and the fonts are in. */
async function openShell(t) {
  await t.open("/");
  await t.page.waitForSelector(".welcome-screen");
  await t.page.evaluate(() => document.fonts.ready);
}

/** Stores preferences in the browser database the way the interface keeps them, then reloads. */
async function withPreferences(t, preferences) {
  await storePreferences(t.page, { language: "ug", ...preferences });
  await t.page.reload({ waitUntil: "load" });
  await t.page.waitForSelector(".welcome-screen");
  await t.page.evaluate(() => document.fonts.ready);
}

async function screenshot(t, name) {
  const folder = path.join(t.webDir, "test-results");
  mkdirSync(folder, { recursive: true });
  // Two frames, so the last style change is painted.
  await t.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await t.page.screenshot({ path: path.join(folder, name), fullPage: true });
}

const documentState = (page) =>
  page.evaluate(() => ({
    lang: document.documentElement.lang,
    dir: document.documentElement.dir,
    title: document.title,
    theme: document.documentElement.dataset.theme,
    heading: document.querySelector(".welcome-screen h1")?.textContent,
    headingAlign: getComputedStyle(document.querySelector(".welcome-hint")).direction,
    bg: getComputedStyle(document.documentElement).getPropertyValue("--bg").trim(),
  }));

test("boots in Uyghur, right to left, with the Uyghur title and the interface font", async (t) => {
  await t.page.setViewportSize({ width: 1280, height: 820 });
  await openShell(t);
  const state = await documentState(t.page);
  assert.equal(state.lang, "ug");
  assert.equal(state.dir, "rtl");
  assert.equal(state.title, "Varek Lumo");
  assert.equal(state.headingAlign, "rtl");
  assert.match(state.heading, /[\u0600-\u06ff]/, "the welcome heading is written in Arabic script");
  const fonts = await t.page.evaluate(() => ({
    family: getComputedStyle(document.querySelector(".welcome-screen h1")).fontFamily,
    ukij: document.fonts.check('16px "UKIJ Ekran"', "ئۇ"),
  }));
  assert.match(fonts.family, /^"?UKIJ Ekran"?/);
  assert.equal(fonts.ukij, true, "UKIJ Ekran is loaded");
  // In right-to-left order the brand sits at the right edge and the actions at the left.
  const places = await t.page.evaluate(() => ({
    brand: document.querySelector(".brand").getBoundingClientRect().right,
    actions: document.querySelector(".header-actions").getBoundingClientRect().left,
    width: document.documentElement.clientWidth,
  }));
  assert.ok(places.brand > places.width - 60, `brand at ${places.brand} of ${places.width}`);
  assert.ok(places.actions < 200, `actions start at ${places.actions}`);
  assert.equal(await t.page.locator(".format-list").textContent(), "PDF · EPUB · DOCX · MD · TXT");
  await screenshot(t, "shell-ug.png");
});

test("each language sets its direction, title and texts; a screenshot of each", async (t) => {
  await t.page.setViewportSize({ width: 1280, height: 820 });
  await openShell(t);
  const expected = [
    ["en", "ltr", "Varek Desk"],
    ["tr", "ltr", "Varek Desk"],
    ["ug", "rtl", "Varek Lumo"],
  ];
  for (const [language, dir, title] of expected) {
    await withPreferences(t, { language });
    const state = await documentState(t.page);
    assert.deepEqual([state.lang, state.dir, state.title], [language, dir, title], language);
    if (language === "en") {
      assert.equal(state.heading, english.welcome);
      const places = await t.page.evaluate(() => document.querySelector(".brand").getBoundingClientRect().left);
      assert.ok(places < 60, `the brand sits at the left in English (${places})`);
    }
    await screenshot(t, `shell-${language}.png`);
  }
});

test("a theme recolours the page, and the header toggle switches between day and night", async (t) => {
  await openShell(t);
  await withPreferences(t, { language: "en", theme: "midnight" });
  let state = await documentState(t.page);
  assert.equal(state.theme, "midnight");
  assert.equal(state.bg, "#000");
  const welcomeBackground = await t.page.evaluate(() => getComputedStyle(document.querySelector(".welcome-screen")).backgroundImage);
  assert.match(welcomeBackground, /rgb\(0, 0, 0\)/);
  await screenshot(t, "shell-en-midnight.png");

  await t.page.getByRole("button", { name: "Day" }).click();
  state = await documentState(t.page);
  assert.equal(state.theme, "light");
  assert.equal(state.bg, "#f7f8fa");

  await t.page.getByRole("button", { name: "Night" }).click();
  state = await documentState(t.page);
  assert.equal(state.theme, "dark");
  assert.equal(state.bg, "#171d28");

  // The choice is stored: it survives a reload.
  await t.page.waitForTimeout(300);
  await t.page.reload({ waitUntil: "load" });
  await t.page.waitForSelector(".welcome-screen");
  await t.page.waitForFunction(() => document.documentElement.dataset.theme === "dark");
});

test("the welcome screen offers the file chooser for several files, and file drags show the drop frame", async (t) => {
  await openShell(t);
  await withPreferences(t, { language: "en" });
  const [chooser] = await Promise.all([
    t.page.waitForEvent("filechooser"),
    t.page.getByRole("button", { name: english.choose }).click(),
  ]);
  assert.equal(chooser.isMultiple(), true);

  const drag = (type, withFile) =>
    t.page.evaluate(
      ([eventType, file]) => {
        const transfer = new DataTransfer();
        if (file) transfer.items.add(new File(["%PDF-1.4"], "book.pdf", { type: "application/pdf" }));
        else transfer.setData("text/plain", "selected words");
        const target = document.querySelector(".welcome-screen h1");
        target.dispatchEvent(new DragEvent(eventType, { bubbles: true, cancelable: true, dataTransfer: transfer }));
      },
      [type, withFile],
    );
  const overlay = () => t.page.locator(".drop-overlay").count();

  await drag("dragenter", false);
  assert.equal(await overlay(), 0, "a text drag shows no drop frame");
  await drag("dragenter", true);
  assert.equal(await overlay(), 1);
  assert.equal(await t.page.locator(".drop-overlay h2").textContent(), "Drop PDF, EPUB, Word, Markdown or text files here, or choose a book");
  await drag("dragleave", true);
  assert.equal(await overlay(), 0, "leaving without a drop hides the frame");
  await drag("dragenter", true);
  await drag("drop", true);
  assert.equal(await overlay(), 0, "a drop hides the frame");
});

test("the status bar shows the local library and today's goal", async (t) => {
  await openShell(t);
  await withPreferences(t, { language: "en", goal: 45 });
  const status = await t.page.locator(".status-bar").textContent();
  assert.match(status, /Local library/);
  assert.match(status, /0 \/ 45 minutes/);
});

test("the sample link adds a book that the status bar shows; the brand goes back to the welcome screen", async (t) => {
  await openShell(t);
  await withPreferences(t, { language: "en" });
  await t.page.getByRole("button", { name: "Open the sample book" }).click();
  await t.page.waitForSelector(".welcome-screen", { state: "detached" });
  await t.page.waitForFunction(() => /Page 1 of 6/.test(document.querySelector(".status-bar")?.textContent ?? ""));
  const status = await t.page.locator(".status-bar").textContent();
  assert.match(status, /Reading position saved/);
  assert.match(status, /0%/);
  assert.match(status, /\d+\.\d MB/);
  await t.page.locator(".brand").click();
  await t.page.waitForSelector(".welcome-screen");
  const books = await t.page.locator(".welcome-counters .counter").first().locator("strong").textContent();
  assert.equal(books, "1");
  assert.match(await t.page.locator(".status-bar").textContent(), /Local library/);
});
