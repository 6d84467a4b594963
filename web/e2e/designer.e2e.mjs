// The card designer in Chromium as a reader uses it: a new card from the designs list, a preset,
// a font and a size, a saved PNG of the card's pixel size, the stored design opened again after a
// reload; and every built-in card font really drawing Uyghur text.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { test } from "./lib/harness.mjs";
import { preferencesIn, readRecord, seedLibrary } from "./lib/library.mjs";

/** Width and height from a PNG file's header. */
function pngSize(bytes) {
  assert.equal(bytes.subarray(1, 4).toString("latin1"), "PNG");
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

const designer = (page) => page.getByRole("dialog", { name: "Post designer" });

/** Waits until the preview shows a drawn card of that pixel size. */
async function previewOf(page, width, height) {
  await page.waitForFunction(
    ([w, h]) => {
      const canvas = document.querySelector(".designer-canvas canvas.post-canvas");
      return canvas !== null && canvas.width === w && canvas.height === h;
    },
    [width, height],
  );
}

async function savePng(t) {
  const [download] = await Promise.all([
    t.page.waitForEvent("download"),
    designer(t.page).getByRole("button", { name: "Save PNG" }).click(),
  ]);
  assert.match(download.suggestedFilename(), /^varek-post-\d+\.png$/);
  return pngSize(readFileSync(await download.path()));
}

test("makes a card, changes preset, font and size, saves its PNG and reopens the design", async (t) => {
  await t.page.setViewportSize({ width: 1400, height: 950 });
  await seedLibrary(t, [], { preferences: preferencesIn("en") });
  const page = t.page;

  await page.getByRole("button", { name: "Designs" }).click();
  await page.getByRole("button", { name: "New design" }).click();
  const dialog = designer(page);
  await dialog.getByRole("textbox", { name: "Content" }).fill("كىتاب — بىلىم بۇلىقى، ئوقۇش — ھاياتنىڭ نۇرى.");
  await previewOf(page, 1080, 1350);

  await dialog.getByRole("button", { name: "Night" }).click();
  await dialog.getByRole("option", { name: /UKIJ Kufi/ }).click();
  await dialog.getByRole("button", { name: "Square (1:1)" }).click();
  await previewOf(page, 1080, 1080);
  // The night preset's dark background reaches the card's corner.
  const corner = await page.evaluate(() => {
    const canvas = document.querySelector(".designer-canvas canvas.post-canvas");
    return Array.from(canvas.getContext("2d").getImageData(5, 5, 1, 1).data);
  });
  assert.ok(corner[0] < 60 && corner[1] < 60 && corner[2] < 90, `dark corner, got ${corner}`);
  assert.deepEqual(await savePng(t), [1080, 1080]);
  await page.getByRole("status").filter({ hasText: "Saved" }).waitFor();

  await dialog.getByRole("button", { name: "Custom size" }).click();
  const width = dialog.getByRole("spinbutton", { name: "Width" });
  await width.fill("");
  await width.fill("900");
  await previewOf(page, 900, 1350);
  assert.deepEqual(await savePng(t), [900, 1350]);

  await dialog.getByRole("button", { name: "Save design" }).click();
  await page.getByRole("status").filter({ hasText: "Design saved" }).waitFor();
  await dialog.locator(".modal-heading").getByRole("button", { name: "Close" }).click();

  // Stored with its thumbnail and the drawn custom size, and still there after a reload.
  await page.waitForFunction(() => document.querySelector(".modal") === null);
  // The designs list is written through the store's queue; wait until it is in the database.
  await page.waitForFunction(async () => {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open("varek-desk", 1);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const list = await new Promise((resolve) => {
      const request = db.transaction("settings", "readonly").objectStore("settings").get("designs");
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(undefined);
    });
    db.close();
    return Array.isArray(list) && list.length === 1;
  });
  const [stored] = await readRecord(page, "settings", "designs");
  assert.deepEqual([stored.ratio, stored.width, stored.height, stored.textStyle.font], ["custom", 900, 1350, "ukij-kufi"]);
  assert.deepEqual(stored.background.colors, ["#131a2a", "#243250"]);
  assert.match(stored.thumb, /^data:image\/jpeg;base64,/);

  await page.reload({ waitUntil: "load" });
  await page.getByRole("button", { name: "Designs" }).click();
  const card = page.getByRole("dialog", { name: "Designs" }).getByRole("button", { name: /كىتاب/ });
  const thumb = await card.locator("img").evaluate((img) => [img.naturalWidth, img.naturalHeight]);
  assert.deepEqual(thumb, [147, 220]);
  await card.click();
  const reopened = designer(page);
  await previewOf(page, 900, 1350);
  assert.equal(await reopened.getByRole("textbox", { name: "Content" }).inputValue(), "كىتاب — بىلىم بۇلىقى، ئوقۇش — ھاياتنىڭ نۇرى.");
  assert.equal(await reopened.getByRole("option", { name: /UKIJ Kufi/ }).getAttribute("aria-selected"), "true");
  assert.equal(await reopened.getByRole("button", { name: "Custom size" }).getAttribute("aria-pressed"), "true");
  assert.equal(await reopened.getByRole("spinbutton", { name: "Width" }).inputValue(), "900");

  // For a look at the layout: test-results/designer.png.
  mkdirSync(path.join(t.webDir, "test-results"), { recursive: true });
  await page.screenshot({ path: path.join(t.webDir, "test-results", "designer.png") });
});

test("every built-in card font draws Uyghur text in a face of its own", async (t) => {
  await t.open("/");
  await t.page.waitForSelector(".status-bar");
  const faces = await t.page.evaluate(async () => {
    const word = "كىتابخان";
    const files = {
      "UKIJ Tuz": [["ukij-tuz", "400"], ["ukij-tuz-bold", "700"]],
      "UKIJ Tuz Varek": [["ukij-tuz-varek", "400"]],
      "UKIJ Basma": [["ukij-basma", "400"]],
      "UKIJ Nasq": [["ukij-nasq", "400"], ["ukij-nasq-bold", "700"]],
      "UKIJ Kufi": [["ukij-kufi", "400"]],
      "UKIJ Tuz Tom": [["ukij-tuz-tom", "400"]],
      "UKIJ Sulus": [["ukij-sulus", "400"]],
      "UKIJ Diwani": [["ukij-diwani", "400"]],
      "UKIJ Ruqi": [["ukij-ruqi", "400"]],
      "UKIJ Qolyazma": [["ukij-qolyazma", "400"]],
      "UKIJ Tor": [["ukij-tor", "400"]],
      "UKIJ Zilwa": [["ukij-zilwa", "400"]],
      "UKIJ Mejnun": [["ukij-mejnun", "400"]],
    };
    const draw = (font) => {
      const canvas = document.createElement("canvas");
      canvas.width = 400;
      canvas.height = 90;
      const context = canvas.getContext("2d");
      context.font = font;
      context.direction = "rtl";
      context.textBaseline = "middle";
      context.fillText(word, 390, 45);
      return context.getImageData(0, 0, 400, 90).data;
    };
    const differs = (a, b) => a.some((value, i) => value !== b[i]);
    const inked = (pixels) => pixels.some((value, i) => i % 4 === 3 && value > 0);
    const results = [];
    const check = (family, weight) => {
      const drawn = draw(`${weight} 48px "${family}", monospace`);
      const fallback = draw(`${weight} 48px monospace`);
      results.push({ face: `${family} ${weight}`, inked: inked(drawn), own: differs(drawn, fallback) });
    };
    for (const [family, list] of Object.entries(files)) {
      for (const [file, weight] of list) {
        const face = new FontFace(family, `url("/fonts/ukij/${file}.woff2")`, { weight });
        document.fonts.add(await face.load());
        check(family, weight);
      }
    }
    for (const family of ["UKIJ Ekran", "Noto Naskh Arabic"]) {
      await document.fonts.load(`48px "${family}"`, word);
      check(family, "400");
    }
    return results;
  });
  assert.equal(faces.length, 17);
  for (const face of faces) assert.deepEqual(face, { face: face.face, inked: true, own: true });
});
