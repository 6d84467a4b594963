// The about dialog in a plain browser: the header's About button opens it with the maker's icon,
// name and description; its link opens the maker's site in a new tab with neither opener nor
// referrer while the interface stays where it was; and the licence texts are served. Nothing of
// the update flow shows outside the desktop host.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";

const ABOUT_LABEL = "بىز ھەققىدە";

test("the about dialog links to the maker's site in a new tab", async (t) => {
  await t.context.route("https://orvel.dev/**", (route) =>
    route.fulfill({ status: 200, contentType: "text/html", body: "<title>maker</title>" }),
  );
  await t.open("/");
  await t.page.waitForSelector(".welcome-screen");
  await t.page.click(`.header-actions button[aria-label="${ABOUT_LABEL}"]`);
  const dialog = t.page.locator("dialog.about-dialog[open]");
  await dialog.waitFor();
  const icon = await dialog.locator(".about-identity img").boundingBox();
  assert.deepEqual([icon.width, icon.height], [88, 88]);
  assert.equal(await dialog.locator(".about-address").textContent(), "orvel.dev");

  const [tab] = await Promise.all([t.context.waitForEvent("page"), dialog.locator(".about-link").click()]);
  await tab.waitForLoadState();
  assert.equal(tab.url(), "https://orvel.dev/");
  assert.deepEqual(await tab.evaluate(() => [window.opener, document.referrer]), [null, ""]);
  assert.equal(new URL(t.page.url()).pathname, "/");
  assert.equal(await t.page.locator(".about-error").count(), 0);
  assert.equal(await t.page.locator(".update-notice, dialog.update-dialog").count(), 0);

  for (const name of ["UKIJ-OFL.txt", "Noto-Naskh-Arabic-OFL.txt", "PDFjs-Apache-2.0.txt"]) {
    const response = await t.page.request.get(`${t.origin}/licenses/${name}`);
    assert.equal(response.status(), 200, name);
    assert.ok((await response.text()).length > 1000, name);
  }
});
