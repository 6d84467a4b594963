// The daily reminder in Chromium: it comes at its time through the 20-second check, with the banner
// and a browser notification when notifications are allowed (the banner alone otherwise), "In 10
// minutes" brings it back ten minutes later, and the banner, the update notice and the focus-mode
// exit button stack in their corner without covering each other, wide and narrow.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { test } from "./lib/harness.mjs";
import { storePreferences } from "./lib/preferences.mjs";

async function screenshot(t, name) {
  const folder = path.join(t.webDir, "test-results");
  mkdirSync(folder, { recursive: true });
  await t.page.screenshot({ path: path.join(folder, name) });
}

/** Records every browser notification the page creates, then lets the browser make it. */
async function recordNotifications(context) {
  await context.addInitScript(() => {
    const Browser = window.Notification;
    window.__notifications = [];
    window.Notification = class extends Browser {
      constructor(title, options) {
        super(title, options);
        window.__notifications.push({ title, ...options });
      }
    };
  });
}

/** Stores the preferences in the browser database as the interface keeps them, then reloads. */
async function withPreferences(page, preferences) {
  await storePreferences(page, preferences);
  await page.reload({ waitUntil: "load" });
  await page.waitForSelector(".welcome-screen");
}

const reminder = (time, quote = false) => ({ enabled: true, time, days: [0, 1, 2, 3, 4, 5, 6], quote });
const banner = (page) => page.locator(".corner-stack .reminder-banner[role=alert]");
/** Waits until the banner has slid in. */
const settled = (page) => page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished)));

test("at its time the reminder shows the banner and a browser notification; a snooze brings it back", async (t) => {
  await t.context.grantPermissions(["notifications"], { origin: t.origin });
  await recordNotifications(t.context);
  await t.context.clock.install({ time: new Date(2026, 2, 4, 19, 59, 10) });
  await t.open("/");
  await withPreferences(t.page, { reminder: reminder("20:00") });
  assert.equal(await banner(t.page).count(), 0, "not before 20:00");

  await t.page.clock.fastForward("01:00");
  await banner(t.page).waitFor();
  assert.equal(await banner(t.page).getAttribute("dir"), "ltr");
  assert.match(await banner(t.page).innerText(), /Time to read 📖[\s\S]*Let's start today's 30-minute reading goal\./);
  const notifications = await t.page.evaluate(() => window.__notifications);
  assert.deepEqual(notifications, [
    { title: "Time to read 📖", body: "Let's start today's 30-minute reading goal.", dir: "ltr", lang: "en",
      icon: "/icon.png", tag: "varek-reminder" },
  ]);

  await t.page.getByRole("button", { name: "In 10 minutes" }).click();
  assert.equal(await banner(t.page).count(), 0);
  await t.page.clock.fastForward("09:00");
  assert.equal(await banner(t.page).count(), 0, "not before the ten minutes are over");
  await t.page.clock.fastForward("01:20");
  await banner(t.page).waitFor();
  assert.equal((await t.page.evaluate(() => window.__notifications)).length, 2);
});

test("without the permission the banner alone comes, right to left in Uyghur with the saying", async (t) => {
  await recordNotifications(t.context);
  await t.open("/");
  await withPreferences(t.page, { language: "ug", reminder: reminder("00:00", true) });
  await banner(t.page).waitFor();
  assert.equal(await banner(t.page).getAttribute("dir"), "rtl");
  assert.match(await banner(t.page).locator(".reminder-quote").innerText(), /^«[\u0600-\u06ff].*»$/);
  assert.equal(await t.page.evaluate(() => Notification.permission), "default");
  assert.deepEqual(await t.page.evaluate(() => window.__notifications), []);
  assert.match(await t.page.evaluate(() => localStorage.getItem("reminder:lastFired")), /^\d{4}-\d{2}-\d{2}$/);
});

/** The boxes of the corner's parts and whether any two overlap. */
const cornerBoxes = (page) =>
  page.evaluate(() => {
    const box = (selector) => {
      const element = document.querySelector(selector);
      if (!element) return null;
      const r = element.getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
    };
    const boxes = { banner: box(".reminder-banner"), notice: box(".update-notice"), exit: box(".exit-focus") };
    const present = Object.entries(boxes).filter(([, b]) => b);
    const overlaps = [];
    for (let i = 0; i < present.length; i += 1) {
      for (let j = i + 1; j < present.length; j += 1) {
        const [a, p] = present[i];
        const [b, q] = present[j];
        if (p.left < q.right && q.left < p.right && p.top < q.bottom && q.top < p.bottom) overlaps.push(`${a}/${b}`);
      }
    }
    return { ...boxes, overlaps, width: innerWidth, height: innerHeight };
  });

for (const [name, width, language] of [
  ["wide, English", 1280, "en"],
  ["wide, Uyghur", 1280, "ug"],
  ["narrow", 700, "en"],
]) {
  test(`the banner, the update notice and the exit button never cover each other (${name})`, async (t) => {
    await t.page.setViewportSize({ width, height: 760 });
    await t.open("/e2e/corner.html");
    await t.page.waitForFunction(() => document.body.dataset.ready === "true");
    await t.page.evaluate((lang) => window.mountShell(lang), language);
    await banner(t.page).waitFor();
    await settled(t.page);

    let boxes = await cornerBoxes(t.page);
    assert.deepEqual(boxes.overlaps, [], JSON.stringify(boxes));
    assert.ok(boxes.notice && boxes.banner && !boxes.exit);
    const gap = width <= 760 ? 16 : 55;
    assert.equal(Math.round(boxes.height - boxes.banner.bottom), gap, "the lowest part sits above the status bar");
    if (width > 760) {
      const end = language === "ug" ? boxes.banner.left : width - boxes.banner.right;
      assert.equal(Math.round(end), 25, "25 px from the inline end");
    }

    await t.page.getByRole("button", { name: "Focus mode" }).click();
    await t.page.locator(".exit-focus").waitFor();
    boxes = await cornerBoxes(t.page);
    await screenshot(t, `corner-${language}-${width}.png`);
    assert.deepEqual(boxes.overlaps, [], JSON.stringify(boxes));
    assert.ok(boxes.exit.top >= boxes.banner.bottom, "the exit button stands below the banner");
    assert.equal(Math.round(boxes.height - boxes.exit.bottom), 20, "20 px above the bottom");
    // Every part still takes its clicks: the stack's own box does not swallow them.
    await t.page.locator(".exit-focus").click();
    assert.equal(await t.page.locator(".exit-focus").count(), 0);
    await banner(t.page).locator(".icon-button").click();
    assert.equal(await banner(t.page).count(), 0);
  });
}
