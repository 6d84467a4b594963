// The chosen entry of each choice group in Chromium, in every theme: its fill and its border both
// differ from the other entries' (not its colour alone), and its text stays readable on that fill.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { preferencesIn, seedLibrary } from "./lib/library.mjs";

const themeIds = ["light", "sepia", "ocean", "forest", "rose", "lavender", "dark", "midnight", "dusk"];

/** Fill, ring and text colour of the chosen and of an unchosen entry of each group. */
function looks(page) {
  return page.evaluate(() => {
    const look = (element) => {
      const style = getComputedStyle(element);
      return { fill: style.backgroundColor, ring: `${style.boxShadow} ${style.borderColor}`, text: style.color };
    };
    const groups = { language: ".settings-choices button", theme: ".theme-grid button", days: ".weekday-row button" };
    return Object.fromEntries(
      Object.entries(groups).map(([name, selector]) => {
        const buttons = [...document.querySelectorAll(selector)];
        const chosen = buttons.find((button) => button.getAttribute("aria-pressed") === "true");
        const other = buttons.find((button) => button.getAttribute("aria-pressed") === "false");
        return [name, chosen && other ? { chosen: look(chosen), other: look(other) } : null];
      }),
    );
  });
}

const rgb = (text) => text.match(/[\d.]+/g).slice(0, 3).map(Number);
function contrast(a, b) {
  const lum = (c) => {
    const [r, g, bl] = rgb(c).map((v) => v / 255).map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4));
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [x, y] = [lum(a), lum(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
}

test("every theme marks the chosen language, theme and reminder days with their own fill and border", async (t) => {
  await t.page.setViewportSize({ width: 1300, height: 900 });
  const reminder = { enabled: true, time: "20:00", days: [1, 3], quote: true };
  await seedLibrary(t, [], { preferences: preferencesIn("en", { reminder }) });
  await t.page.getByRole("button", { name: "Settings" }).click();
  const settings = t.page.getByRole("dialog", { name: "Settings" });
  await settings.waitFor();
  for (const id of themeIds) {
    await settings.locator(".theme-grid button").nth(themeIds.indexOf(id)).click();
    await t.page.waitForFunction((theme) => document.documentElement.dataset.theme === theme, id);
    // The buttons change colour over 0.15 s: once the transitions have begun, wait for their end.
    await t.page.evaluate(async () => {
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      await Promise.all(document.getAnimations().map((animation) => animation.finished));
    });
    for (const [group, look] of Object.entries(await looks(t.page))) {
      assert.ok(look, `${id}: the ${group} group has a chosen and an unchosen entry`);
      assert.notEqual(look.chosen.fill, look.other.fill, `${id}: the chosen ${group} has its own fill`);
      assert.notEqual(look.chosen.ring, look.other.ring, `${id}: the chosen ${group} has its own border`);
      const ratio = contrast(look.chosen.text, look.chosen.fill);
      assert.ok(ratio >= 4.5, `${id}: the chosen ${group}'s text is ${ratio.toFixed(2)}:1 on its fill`);
    }
  }
});
