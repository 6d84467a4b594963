// Messages over open dialogs in Chromium: a toast raised from inside a dialog, the reminder banner
// raised from the settings and the celebration raised from the statistics are each the element at
// their own place (not the dialog's backdrop), and their buttons work there.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { makeBooks, preferencesIn, seedLibrary } from "./lib/library.mjs";

/** True when the element at the centre of `selector`'s box (after its entry animation) belongs to it. */
async function onTop(page, selector) {
  return page.evaluate(async (css) => {
    const element = document.querySelector(css);
    if (!element) return `no ${css}`;
    await Promise.all(element.getAnimations({ subtree: true }).map((animation) => animation.finished));
    const box = element.getBoundingClientRect();
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return element.contains(hit) ? true : `${css} is covered by ${hit?.outerHTML.slice(0, 80)}`;
  }, selector);
}

const dialogOpen = (page, name) => page.getByRole("dialog", { name }).waitFor();

test("the designer's toasts stand above it and close there", async (t) => {
  await t.page.setViewportSize({ width: 1300, height: 900 });
  await seedLibrary(t, [], { preferences: preferencesIn("en") });
  await t.page.getByRole("button", { name: "Designs" }).click();
  await t.page.getByRole("button", { name: "New design" }).click();
  const designer = t.page.getByRole("dialog", { name: "Post designer" });
  await designer.locator("canvas.post-canvas").waitFor();
  await designer.getByRole("button", { name: "Save design" }).click();
  await t.page.locator(".toast").getByText("Design saved").waitFor();
  assert.equal(await onTop(t.page, ".toast"), true);
  // Copying needs a clipboard the headless browser does not give: its error toast shows there too.
  await designer.getByRole("button", { name: "Copy image" }).click();
  await t.page.locator(".toast").filter({ hasNotText: "Design saved" }).waitFor();
  assert.equal(await onTop(t.page, ".toast"), true);
  await t.page.locator(".toast").getByRole("button", { name: "Close" }).click();
  await t.page.locator(".toast").waitFor({ state: "detached" });
  assert.equal(await designer.isVisible(), true, "closing the toast leaves the designer open");
  // With the dialog gone the next toast stands in the window again.
  await t.page.keyboard.press("Escape");
  await designer.waitFor({ state: "detached" });
  await t.page.getByRole("button", { name: "Designs" }).click();
  await dialogOpen(t.page, "Designs");
  await t.page.keyboard.press("Escape");
  assert.equal(await t.page.locator("dialog .toast").count(), 0);
});

test("the reminder tried from the settings stands above them, and its buttons work there", async (t) => {
  await t.page.setViewportSize({ width: 1300, height: 900 });
  await seedLibrary(t, [], { preferences: preferencesIn("en") });
  await t.page.getByRole("button", { name: "Settings" }).click();
  await dialogOpen(t.page, "Settings");
  await t.page.getByRole("button", { name: "Try it" }).click();
  await t.page.locator(".reminder-banner").waitFor();
  assert.equal(await onTop(t.page, ".reminder-banner"), true);
  await t.page.locator(".reminder-banner").getByRole("button", { name: "In 10 minutes" }).click();
  await t.page.locator(".reminder-banner").waitFor({ state: "detached" });
  assert.equal(await t.page.getByRole("dialog", { name: "Settings" }).isVisible(), true, "the settings stay open");
});

test("an achievement reached in the statistics is celebrated above them; Escape closes the banner, then the dialog", async (t) => {
  await t.page.setViewportSize({ width: 1300, height: 900 });
  const year = new Date().getFullYear();
  const books = makeBooks(3, (i) => ({ status: "finished", finishedAt: new Date(year, 0, 1 + i, 12).toISOString() }));
  await seedLibrary(t, books, { preferences: preferencesIn("en", { earned: ["firstBook"] }) });
  await t.page.getByRole("button", { name: "Reading activity" }).first().click();
  const statistics = t.page.getByRole("dialog", { name: "Reading activity" });
  await statistics.waitFor();
  await statistics.getByLabel("Yearly goal (books)").fill("2");
  await statistics.getByLabel("Yearly goal (books)").press("Enter");
  await t.page.locator(".celebration-banner").waitFor();
  assert.equal(await onTop(t.page, ".celebration-banner"), true);
  await t.page.keyboard.press("Escape");
  await t.page.locator(".celebration-banner").waitFor({ state: "detached" });
  assert.equal(await statistics.isVisible(), true, "the first Escape closes only the banner");
  await t.page.keyboard.press("Escape");
  await statistics.waitFor({ state: "detached" });
});
