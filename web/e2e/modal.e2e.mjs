// The shell's modal dialog in Chromium: Escape never closes it by the browser's own doing, however
// often it is pressed, and it asks its caller to close only when it is dismissible; a control it
// names is focused once it is open.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";

async function mount(t, dismissible) {
  await t.open("/e2e/modal.html");
  await t.page.waitForFunction(() => document.body.dataset.ready === "true");
  await t.page.evaluate((value) => window.mountModal(value), dismissible);
  await t.page.waitForSelector("dialog[open]");
}

// Read after two frames, so that a close the browser queued has happened.
const state = (page) =>
  page.evaluate(
    () =>
      new Promise((resolve) =>
        requestAnimationFrame(() =>
          requestAnimationFrame(() => resolve({ open: document.querySelector("dialog")?.open === true, requests: window.closeRequests })),
        ),
      ),
  );

for (const [name, dismissible] of [
  ["not dismissible", false],
  ["dismissible", true],
]) {
  test(`a ${name} dialog stays open through repeated Escape presses`, async (t) => {
    await mount(t, dismissible);
    for (let press = 1; press <= 4; press += 1) {
      await t.page.keyboard.press("Escape");
      assert.deepEqual(await state(t.page), { open: true, requests: dismissible ? press : 0 }, `press ${press}`);
    }
    // With the focus in a field of the dialog, and then outside its content.
    await t.page.getByLabel("Answer").focus();
    await t.page.keyboard.press("Escape");
    await t.page.evaluate(() => document.activeElement?.blur());
    for (let press = 6; press <= 8; press += 1) {
      await t.page.keyboard.press("Escape");
      assert.deepEqual(await state(t.page), { open: true, requests: dismissible ? press : 0 }, `press ${press}`);
    }
  });
}

test("a text selection dragged out of a field onto the backdrop keeps the dialog; a click on the backdrop closes it", async (t) => {
  await mount(t, true);
  const field = t.page.getByLabel("Answer");
  await field.fill("a shelf name worth keeping");
  const box = await field.boundingBox();
  await t.page.mouse.move(box.x + box.width - 4, box.y + box.height / 2);
  await t.page.mouse.down();
  await t.page.mouse.move(5, 5, { steps: 5 });
  await t.page.mouse.up();
  assert.deepEqual(await state(t.page), { open: true, requests: 0 });
  await t.page.mouse.click(5, 5);
  assert.deepEqual(await state(t.page), { open: true, requests: 1 });
});

test("a dialog that names a control focuses it once open, so Enter presses it", async (t) => {
  await t.open("/e2e/modal.html");
  await t.page.waitForFunction(() => document.body.dataset.ready === "true");
  await t.page.evaluate(() => window.mountNamedFocus());
  await t.page.waitForSelector("dialog[open]");
  assert.equal(await t.page.evaluate(() => document.activeElement?.textContent), "Yes");
  await t.page.keyboard.press("Enter");
  assert.equal(await t.page.evaluate(() => document.body.dataset.opened), "true");
});
