// The focus timer in the application, in Chromium: opened from the reader, a reading phase turns
// focus mode on and its end (after the computer slept past it) shows the toast and runs the break;
// the timer is dragged with the pointer captured and moved with the keys, stays inside a smaller
// window without its saved place changing, and shows a backup's 180/60 lengths as they are.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { choose, reload, startInEnglish, toast } from "./lib/importing.mjs";
import { makePdf } from "./lib/pdfFixtures.mjs";
import { shotsTo } from "./lib/shots.mjs";

const pdf = makePdf({ pages: [{ text: "A quiet page to read" }, { text: "And another" }], info: { Title: "Quiet" } });
const positionKey = "focusTimer:position";

// Screenshots for a person to look at, when TIMER_SHOTS names a folder.
const shot = shotsTo("TIMER_SHOTS");

async function openBook(t, viewport = { width: 1280, height: 900 }) {
  await t.page.setViewportSize(viewport);
  await startInEnglish(t);
  await choose(t, [{ name: "quiet.pdf", buffer: Buffer.from(pdf) }]);
  await t.page.waitForSelector('.pdf-page.rendered[data-page="1"]');
}

const timer = (t) => t.page.getByRole("timer", { name: "Focus timer" });
const openTimer = async (t) => {
  await t.page.getByRole("button", { name: "Focus timer" }).click();
  await timer(t).waitFor();
};
const box = (t) => timer(t).boundingBox();
const saved = (t) => t.page.evaluate((key) => localStorage.getItem(key), positionKey);
const viewport = (t) => t.page.evaluate(() => ({ width: innerWidth, height: innerHeight }));

/** Stores a timer setting in the browser database's preferences and loads the interface again. */
async function storeTimerSetting(t, timerSetting) {
  await t.page.evaluate(
    (value) =>
      new Promise((resolve, reject) => {
        const request = indexedDB.open("varek-desk", 1);
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const transaction = request.result.transaction("settings", "readwrite");
          const settings = transaction.objectStore("settings");
          const get = settings.get("preferences");
          get.onsuccess = () => settings.put({ ...get.result, timer: value }, "preferences");
          transaction.oncomplete = () => {
            request.result.close();
            resolve();
          };
          transaction.onerror = () => reject(transaction.error);
        };
      }),
    timerSetting,
  );
  await reload(t);
}

test("a reading phase turns focus mode on; slept past, it ends at once with the toast and the break runs", async (t) => {
  await t.page.clock.install({ time: new Date(2025, 4, 5, 9, 0) });
  await openBook(t);
  await openTimer(t);
  const clock = timer(t).locator(".timer-clock");
  assert.equal(await clock.textContent(), "25:00");
  // Placed where the default layout put it: centred, 55 px above the bottom.
  const start = await box(t);
  assert.ok(Math.abs(start.x - (1280 - start.width) / 2) <= 1 && Math.abs(start.y + start.height - (900 - 55)) <= 1, JSON.stringify(start));
  assert.equal(start.width, 248);
  await shot(t, "timer-stopped");

  await timer(t).getByRole("button", { name: "Start" }).click();
  await t.page.waitForSelector(".app.focus-mode");
  assert.equal(await t.page.locator(".app-header").count(), 0);
  assert.ok(await timer(t).getByRole("combobox", { name: "Duration (minutes)" }).isDisabled());

  // Asleep for an hour: the ticks fire at most once on waking, and the first one ends the phase.
  await t.page.clock.fastForward(60 * 60_000);
  await timer(t).getByText("Break").waitFor();
  assert.deepEqual(await toast(t), { text: "Nice reading! Time for a short break.", error: false, role: "status" });
  assert.ok(["05:00", "04:59"].includes(await clock.textContent()), await clock.textContent());
  assert.equal(await timer(t).locator(".timer-rounds").textContent(), "Sessions completed: 1");
  const ring = await timer(t).locator(".timer-progress").evaluate((circle) => getComputedStyle(circle).stroke);
  assert.equal(ring, "rgb(63, 125, 78)");
  await shot(t, "timer-break");

  await t.page.clock.fastForward(5 * 60_000);
  await timer(t).getByText("Reading", { exact: true }).waitFor();
  assert.equal((await toast(t)).text, "Break is over, let us keep reading.");
  assert.equal(await clock.textContent(), "25:00");
  await timer(t).getByRole("button", { name: "Start" }).waitFor();
});

test("dragged with the pointer captured and moved with the keys, the timer keeps 12 px inside and saves its place", async (t) => {
  await openBook(t);
  await openTimer(t);
  assert.equal(await saved(t), null);
  const start = await box(t);
  const header = timer(t).locator(".timer-header");
  const grip = await header.boundingBox();
  // A fast drag far past the window's corner: the captured pointer keeps moving the timer.
  const press = { x: grip.x + 60, y: grip.y + grip.height / 2 };
  await t.page.mouse.move(press.x, press.y);
  await t.page.mouse.down();
  await t.page.mouse.move(press.x - 360, press.y - 200, { steps: 2 });
  const during = await box(t);
  assert.deepEqual([during.x, during.y], [Math.round(start.x - 360), Math.round(start.y - 200)]);
  assert.equal(await saved(t), null);
  await t.page.mouse.move(-500, -500, { steps: 2 });
  await t.page.mouse.up();
  const corner = await box(t);
  assert.deepEqual([corner.x, corner.y], [12, 12]);
  assert.deepEqual(JSON.parse(await saved(t)), { x: 12, y: 12 });

  // The close button is no drag area.
  const close = await timer(t).getByRole("button", { name: "Close" }).boundingBox();
  await t.page.mouse.move(close.x + close.width / 2, close.y + close.height / 2);
  await t.page.mouse.down();
  await t.page.mouse.move(close.x + 200, close.y + 200, { steps: 3 });
  await t.page.mouse.up();
  assert.deepEqual([(await box(t)).x, (await box(t)).y], [12, 12]);
  await timer(t).getByRole("button", { name: "Close" }).click();
  await timer(t).waitFor({ state: "detached" });
  await openTimer(t);
  assert.deepEqual([(await box(t)).x, (await box(t)).y], [12, 12]);

  const handle = timer(t).getByRole("button", { name: "Move timer — drag or use arrow keys" });
  await handle.focus();
  await t.page.keyboard.press("Shift+ArrowRight");
  await t.page.keyboard.press("ArrowDown");
  assert.deepEqual(JSON.parse(await saved(t)), { x: 62, y: 22 });
  assert.deepEqual([(await box(t)).x, (await box(t)).y], [62, 22]);
  // Ctrl+ArrowLeft would turn the page; on the handle it is the timer's.
  await t.page.keyboard.press("Control+ArrowLeft");
  assert.deepEqual(JSON.parse(await saved(t)), { x: 52, y: 22 });

  const view = await viewport(t);
  const { width, height } = await box(t);
  await t.page.keyboard.press("End");
  await t.page.keyboard.press("Home");
  const home = { x: Math.round((view.width - width) / 2), y: Math.round(view.height - height - 55) };
  assert.deepEqual(JSON.parse(await saved(t)), home);
  for (let i = 0; i < 60; i += 1) await t.page.keyboard.press("Shift+ArrowRight");
  assert.equal((await box(t)).x, view.width - width - 12);
});

test("a smaller window pulls the timer inside without saving it; the saved place is pulled inside on opening", async (t) => {
  await openBook(t);
  await openTimer(t);
  const handle = timer(t).getByRole("button", { name: "Move timer — drag or use arrow keys" });
  await handle.focus();
  for (let i = 0; i < 30; i += 1) await t.page.keyboard.press("Shift+ArrowRight");
  for (let i = 0; i < 30; i += 1) await t.page.keyboard.press("Shift+ArrowDown");
  const far = JSON.parse(await saved(t));
  const { width, height } = await box(t);
  assert.deepEqual(far, { x: 1280 - width - 12, y: 900 - height - 12 });

  await t.page.setViewportSize({ width: 900, height: 700 });
  await t.page.waitForFunction(
    ([w, h]) => {
      const panel = document.querySelector(".focus-timer").getBoundingClientRect();
      return panel.right === innerWidth - 12 && panel.bottom === innerHeight - 12 && innerWidth === w && innerHeight === h;
    },
    [900, 700],
  );
  assert.deepEqual(JSON.parse(await saved(t)), far);
  await shot(t, "timer-smaller-window");

  // Reopened, and after a reload, the saved place is pulled inside the smaller window again.
  await timer(t).getByRole("button", { name: "Close" }).click();
  await openTimer(t);
  assert.deepEqual([(await box(t)).x, (await box(t)).y], [900 - width - 12, 700 - height - 12]);
  await reload(t);
  await t.page.waitForSelector('.pdf-page.rendered[data-page="1"]');
  await openTimer(t);
  assert.deepEqual([(await box(t)).x, (await box(t)).y], [900 - width - 12, 700 - height - 12]);
  assert.deepEqual(JSON.parse(await saved(t)), far);

  // A window narrower than the timer leaves it 12 px from the start edge, never outside.
  await t.page.setViewportSize({ width: 240, height: 700 });
  await t.page.waitForFunction(() => document.querySelector(".focus-timer").getBoundingClientRect().left === 12);
  assert.equal((await box(t)).width, 240 - 24);
});

test("a backup's 180/60 lengths are their own entry in the duration list and the clock shows 180:00", async (t) => {
  await openBook(t);
  await storeTimerSetting(t, { work: 180, rest: 60 });
  await t.page.waitForSelector('.pdf-page.rendered[data-page="1"]');
  await openTimer(t);
  const list = timer(t).getByRole("combobox", { name: "Duration (minutes)" });
  assert.deepEqual(await list.locator("option").allTextContents(), ["25/5", "45/10", "15/3", "180/60"]);
  assert.equal(await list.inputValue(), "180/60");
  assert.equal(await timer(t).locator(".timer-clock").textContent(), "180:00");
  await list.selectOption("45/10");
  assert.equal(await timer(t).locator(".timer-clock").textContent(), "45:00");
  assert.deepEqual(await list.locator("option").allTextContents(), ["25/5", "45/10", "15/3"]);
});
