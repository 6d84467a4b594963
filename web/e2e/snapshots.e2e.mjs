// Page snapshots in the application, in Chromium: an area dragged over an A4 page previews at its
// pixel size, 300 DPI draws it again at twice the size and holds for the next capture, the preview
// saves PNG and JPEG files and copies the picture, a kept snapshot is listed in its book's panel
// (and not in another book's), survives a reload, goes to its page, saves its PNG and is removed.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "./lib/harness.mjs";
import { choose, dismissToast, reload, startInEnglish, waitForToast } from "./lib/importing.mjs";
import { makePdf } from "./lib/pdfFixtures.mjs";

const a4 = { width: 595, height: 842 };
const book = makePdf({ pages: [1, 2, 3].map((n) => ({ ...a4, text: `Snapshot page ${n}` })), info: { Title: "Pictures" } });
const other = makePdf({ pages: [{ text: "Another book" }], info: { Title: "Other" } });

async function openBook(t, pdf = book, name = "pictures.pdf", title = "Pictures") {
  await choose(t, [{ name, buffer: Buffer.from(pdf) }]);
  await t.page.locator(".reader-heading h1", { hasText: title }).waitFor();
  await t.page.waitForSelector('.pdf-page.rendered[data-page="1"]');
}

// The whole page on screen, so that a drag reaches every part of it.
async function fitPage(t) {
  await t.page.getByRole("combobox", { name: "Zoom" }).selectOption("page");
  await t.page.waitForSelector('.pdf-page.rendered[data-page="1"]');
}

const preview = (t) => t.page.getByRole("dialog", { name: "Your snapshot" });
const previewSize = (t) => preview(t).locator(".snapshot-size").textContent();
const quality = (t) => preview(t).getByRole("combobox", { name: "Snapshot quality" });
const panel = (t) => t.page.locator('aside[data-panel="snapshots"]');

/** Drags across page `number` from one point to another, both fractions of the page box. */
async function drag(t, number, from, to) {
  const box = await t.page.locator(`.pdf-page[data-page="${number}"]`).boundingBox();
  const at = ([x, y]) => [box.x + box.width * x, box.y + box.height * y];
  await t.page.mouse.move(...at(from));
  await t.page.mouse.down();
  await t.page.mouse.move(...at([(from[0] + to[0]) / 2, (from[1] + to[1]) / 2]), { steps: 3 });
  await t.page.mouse.move(...at(to), { steps: 3 });
  await t.page.mouse.up();
}

/** The natural size of an image element once it has loaded. */
const naturalSize = (locator) =>
  locator.evaluate(async (img) => {
    await img.decode();
    return [img.naturalWidth, img.naturalHeight];
  });

async function download(t, click) {
  const [file] = await Promise.all([t.page.waitForEvent("download"), click()]);
  return { name: file.suggestedFilename(), bytes: readFileSync(await file.path()) };
}

test("an area capture previews at its size, 300 DPI doubles it and holds; the picture is saved, copied and kept", async (t) => {
  await t.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: t.origin });
  await t.page.setViewportSize({ width: 1280, height: 900 });
  await startInEnglish(t);
  await openBook(t);
  await fitPage(t);

  await t.page.getByRole("button", { name: "Select an area" }).click();
  const notice = t.page.locator(".area-notice");
  assert.equal(await notice.textContent(), "Drag across a page to capture an area. Esc to cancel.Cancel");
  // A click without a drag captures nothing and leaves area mode on.
  await drag(t, 1, [0.3, 0.3], [0.3, 0.3]);
  assert.equal(await preview(t).count(), 0);
  assert.ok((await t.page.locator(".capture-layer").count()) > 0);

  await drag(t, 1, [0.5, 0.5], [0.75, 0.75]);
  await preview(t).waitFor();
  assert.equal(await previewSize(t), "310 × 439");
  assert.equal(await quality(t).inputValue(), "150");
  assert.equal(await notice.count(), 0, "a capture ends area mode");
  assert.equal(await t.page.locator(".capture-layer").count(), 0);

  await quality(t).selectOption("300");
  await t.page.waitForFunction(() => document.querySelector(".snapshot-size")?.textContent === "620 × 877");
  assert.deepEqual(await naturalSize(preview(t).getByRole("img", { name: "Your snapshot" })), [620, 877]);

  const png = await download(t, () => preview(t).getByRole("button", { name: "Save PNG" }).click());
  assert.equal(png.name, "varek-page-1.png");
  assert.deepEqual([...png.bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  assert.deepEqual([png.bytes.readUInt32BE(16), png.bytes.readUInt32BE(20)], [620, 877]);
  assert.equal((await waitForToast(t, "Saved")).error, false);

  // The toast lies under the open dialog: each action is told apart by a text of its own.
  await preview(t).getByRole("button", { name: "Copy image" }).click();
  await waitForToast(t, "Image copied");
  const copied = await t.page.evaluate(async () => {
    const [item] = await navigator.clipboard.read();
    const blob = await item.getType("image/png");
    const bitmap = await createImageBitmap(blob);
    return [item.types, bitmap.width, bitmap.height];
  });
  assert.deepEqual(copied, [["image/png"], 620, 877]);

  const jpg = await download(t, () => preview(t).getByRole("button", { name: "Save JPG" }).click());
  assert.equal(jpg.name, "varek-page-1.jpg");
  assert.deepEqual([...jpg.bytes.subarray(0, 3)], [0xff, 0xd8, 0xff]);
  await waitForToast(t, "Saved");
  assert.equal(await preview(t).count(), 1, "saving and copying leave the preview open");

  await preview(t).getByRole("button", { name: "Keep with this book" }).click();
  await preview(t).waitFor({ state: "detached" });
  await waitForToast(t, "Saved");

  // The next capture, a whole page from the toolbar, is drawn at the 300 DPI chosen before.
  await t.page.getByRole("button", { name: "Capture full page" }).click();
  await preview(t).waitFor();
  assert.equal(await previewSize(t), "2480 × 3509");
  await preview(t).locator(".modal-heading").getByRole("button", { name: "Close" }).click();
  await preview(t).waitFor({ state: "detached" });

  await t.page.getByRole("button", { name: "Snapshots", exact: true }).click();
  const cards = panel(t).locator(".snapshot-card");
  assert.equal(await cards.count(), 1);
  assert.equal(await cards.locator(".snapshot-caption").textContent(), "Page 1");
  assert.deepEqual(await naturalSize(cards.getByRole("img", { name: "Page 1 of 3" })), [620, 877]);
});

test("kept snapshots stay with their book across a reload, go to their page, save their PNG and are removed", async (t) => {
  await t.page.setViewportSize({ width: 1280, height: 900 });
  await startInEnglish(t);
  await openBook(t);

  // Area mode begun by mistake and cancelled from its notice; then page 2 kept whole.
  await t.page.getByRole("button", { name: "Select an area" }).click();
  await t.page.locator(".area-notice").getByRole("button", { name: "Cancel" }).click();
  await t.page.locator(".area-notice").waitFor({ state: "detached" });

  await t.page.getByRole("spinbutton", { name: "Page" }).fill("2");
  await t.page.getByRole("spinbutton", { name: "Page" }).press("Enter");
  await t.page.waitForSelector('.pdf-page.rendered[data-page="2"]');
  await t.page.getByRole("button", { name: "Capture full page" }).click();
  await preview(t).waitFor();
  assert.equal(await previewSize(t), "1240 × 1755");
  await preview(t).getByRole("button", { name: "Keep with this book" }).click();
  await preview(t).waitFor({ state: "detached" });
  await dismissToast(t);

  const stored = await t.page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const request = indexedDB.open("varek-desk", 1);
        request.onsuccess = () => {
          const all = request.result.transaction("snapshots").objectStore("snapshots").getAll();
          all.onsuccess = () => resolve(all.result);
          all.onerror = () => reject(all.error);
        };
        request.onerror = () => reject(request.error);
      }),
  );
  assert.equal(stored.length, 1);
  assert.equal(stored[0].page, 2);
  assert.match(stored[0].image, /^data:image\/png;base64,iVBORw0KGg/);
  assert.match(stored[0].createdAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);

  await reload(t);
  await t.page.waitForSelector(".pdf-page.rendered");
  await t.page.getByRole("button", { name: "Snapshots", exact: true }).click();
  const cards = panel(t).locator(".snapshot-card");
  assert.equal(await cards.count(), 1);

  await t.page.getByRole("spinbutton", { name: "Page" }).fill("3");
  await t.page.getByRole("spinbutton", { name: "Page" }).press("Enter");
  await t.page.waitForFunction(() => document.querySelector(".page-field")?.value === "3");
  await cards.getByRole("button", { name: "Page 2 of 3" }).click();
  await t.page.waitForFunction(() => document.querySelector(".page-field")?.value === "2");

  const saved = await download(t, () => cards.getByRole("button", { name: "Save PNG" }).click());
  assert.equal(saved.name, "snapshot-2.png");
  assert.equal(saved.bytes.toString("base64"), stored[0].image.slice("data:image/png;base64,".length));
  assert.equal(await t.page.locator(".toast").count(), 0, "saving from the panel says nothing");

  // Another book's panel lists none of them.
  await openBook(t, other, "other.pdf", "Other");
  await t.page.getByRole("button", { name: "Snapshots", exact: true }).click();
  assert.equal(await panel(t).textContent(), "SnapshotsCapture a page or a detail to keep it here.");
  await t.page.getByRole("button", { name: "Continue reading: Pictures" }).click();
  await t.page.waitForSelector('.pdf-page.rendered[data-page="2"]');
  await t.page.getByRole("button", { name: "Snapshots", exact: true }).click();
  await cards.getByRole("button", { name: "Remove snapshot" }).click();
  await panel(t).getByText("Capture a page or a detail to keep it here.").waitFor();
  await reload(t);
  await t.page.waitForSelector(".pdf-page.rendered");
  await t.page.getByRole("button", { name: "Snapshots", exact: true }).click();
  await panel(t).getByText("Capture a page or a detail to keep it here.").waitFor();
});
