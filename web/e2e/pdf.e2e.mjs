// The PDF services in Chromium under the page policy: the engine's worker, opening, rendering, text,
// covers, fingerprints and the engine's errors.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import path from "node:path";
import { test } from "./lib/harness.mjs";
import { openPdfServices, toBase64 } from "./lib/pages.mjs";
import { makePdf } from "./lib/pdfFixtures.mjs";

test("the engine's worker runs as a same-origin module worker, not on the page", async (t) => {
  await openPdfServices(t);
  const pages = await t.page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const doc = await window.pdfServices.openPdf(bytes);
    const count = doc.numPages;
    await doc.loadingTask.destroy();
    return count;
  }, toBase64(makePdf({ pages: [{ text: "one" }, { text: "two" }] })));
  assert.equal(pages, 2);
  const worker = t.workers.find((url) => url.includes("pdf.worker"));
  assert.ok(worker, `no engine worker started; workers: ${t.workers.join(", ") || "none"}`);
  assert.ok(worker.startsWith(t.origin + "/"), `worker not same-origin: ${worker}`);
  const fake = t.consoleMessages.find((m) => /fake worker|worker has been disabled/i.test(m.text));
  assert.equal(fake, undefined, fake?.text);
});

test("a PDF opens, renders a page into a canvas of the viewport's size and yields its text", async (t) => {
  await openPdfServices(t);
  const result = await t.page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const { openPdf, renderPageToCanvas } = window.pdfServices;
    const doc = await openPdf(bytes);
    try {
      const canvas = await renderPageToCanvas(doc, 2, 1.5);
      const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      let dark = 0;
      for (let i = 0; i < pixels.length; i += 4) if (pixels[i] < 128 && pixels[i + 3] > 0) dark++;
      const page = await doc.getPage(2);
      const text = await page.getTextContent();
      return { width: canvas.width, height: canvas.height, dark, text: text.items.map((item) => item.str).join("") };
    } finally {
      await doc.loadingTask.destroy();
    }
  }, toBase64(makePdf({ pages: [{ text: "first" }, { width: 300.5, height: 200.2, text: "Slow reading, page two" }] })));
  assert.deepEqual({ width: result.width, height: result.height }, { width: 451, height: 301 });
  assert.ok(result.dark > 50, `page text not drawn (${result.dark} dark pixels)`);
  assert.equal(result.text, "Slow reading, page two");
});

test("page covers are WebP 200 px wide in the page's aspect", async (t) => {
  await openPdfServices(t);
  const covers = await t.page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const { openPdf, makePdfCover } = window.pdfServices;
    const doc = await openPdf(bytes);
    const size = async (url) => {
      const image = new Image();
      image.src = url;
      await image.decode();
      return { type: url.slice(0, url.indexOf(";")), width: image.naturalWidth, height: image.naturalHeight };
    };
    try {
      return { portrait: await size(await makePdfCover(doc)), landscape: await size(await makePdfCover(doc, 2)) };
    } finally {
      await doc.loadingTask.destroy();
    }
  }, toBase64(makePdf({ pages: [{ width: 612, height: 792 }, { width: 792, height: 612 }] })));
  assert.deepEqual(covers.portrait, { type: "data:image/webp", width: 200, height: 259 });
  assert.deepEqual(covers.landscape, { type: "data:image/webp", width: 200, height: 155 });
});

test("the engine's errors come through by name, and the caller's bytes stay intact", async (t) => {
  await openPdfServices(t);
  const locked = makePdf({ pages: [{ text: "inside" }], password: "kitab" });
  const outcome = await t.page.evaluate(
    async ({ lockedB64, junkB64 }) => {
      const decode = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const { openPdf, sha256Hex } = window.pdfServices;
      const attempt = async (bytes, password) => {
        try {
          const doc = await openPdf(bytes, password);
          const pages = doc.numPages;
          await doc.loadingTask.destroy();
          return `opened ${pages}`;
        } catch (error) {
          return error.name;
        }
      };
      const bytes = decode(lockedB64);
      const before = Array.from(bytes);
      const results = {
        none: await attempt(bytes),
        wrong: await attempt(bytes, "kitap"),
        right: await attempt(bytes, "kitab"),
        notPdf: await attempt(decode(junkB64)),
        brokenPdf: await attempt(new TextEncoder().encode("%PDF-1.7\nthe rest is missing")),
        hash: await sha256Hex(bytes),
      };
      const after = Array.from(bytes);
      results.intact = after.length === before.length && after.every((b, i) => b === before[i]);
      return results;
    },
    { lockedB64: toBase64(locked), junkB64: toBase64(Buffer.from("Just a text file, not a PDF.\n")) },
  );
  assert.deepEqual(outcome, {
    none: "PasswordException",
    wrong: "PasswordException",
    right: "opened 1",
    notPdf: "InvalidPDFException",
    brokenPdf: "InvalidPDFException",
    hash: createHash("sha256").update(locked).digest("hex"),
    intact: true,
  });
});

test("placeholder and scaled covers are WebP pictures of the cover sizes", async (t) => {
  await openPdfServices(t);
  const result = await t.page.evaluate(async () => {
    const { drawPlaceholderCover, scaleCoverImage } = window.pdfServices;
    const size = async (url) => {
      const image = new Image();
      image.src = url;
      await image.decode();
      return `${url.slice(5, url.indexOf(";"))} ${image.naturalWidth}x${image.naturalHeight}`;
    };
    const source = document.createElement("canvas");
    source.width = 640;
    source.height = 321;
    source.getContext("2d").fillRect(0, 0, 640, 321);
    const png = await new Promise((resolve) => source.toBlob(resolve, "image/png"));
    let broken;
    try {
      await scaleCoverImage(new Blob(["not a picture"], { type: "image/png" }));
      broken = "resolved";
    } catch {
      broken = "rejected";
    }
    return {
      placeholder: await size(drawPlaceholderCover("ئاستا ئوقۇش سەنئىتى", "epub")),
      scaled: await size(await scaleCoverImage(png)),
      broken,
    };
  });
  assert.deepEqual(result, { placeholder: "image/webp 200x290", scaled: "image/webp 200x100", broken: "rejected" });
});

test("the engine's WebAssembly colour module loads from /pdf-assets/wasm/ and converts ICC colours", async (t) => {
  await openPdfServices(t);
  const profile = readFileSync(path.join(t.webDir, "node_modules", "pdfjs-dist", "iccs", "CGATS001Compat-v2-micro.icc"));
  const pdf = makePdf({ pages: [{}], swatch: { profile, components: 4, color: [1, 0, 0, 0] } });
  const pixel = await t.page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const { openPdf, renderPageToCanvas } = window.pdfServices;
    const doc = await openPdf(bytes);
    try {
      const canvas = await renderPageToCanvas(doc, 1);
      return Array.from(canvas.getContext("2d").getImageData(96, 792 - 96, 1, 1).data);
    } finally {
      await doc.loadingTask.destroy();
    }
  }, toBase64(pdf));
  const [r, g, b] = pixel;
  assert.ok(r < 80 && g > 120 && b > 180, `cyan swatch drawn as rgb(${r}, ${g}, ${b})`);
  assert.deepEqual(
    t.served().filter((request) => request.path.startsWith("/pdf-assets/wasm/")),
    [{ path: "/pdf-assets/wasm/qcms_bg.wasm", status: 200 }],
  );
  const warning = t.consoleMessages.find((m) => /ICC|wasm/i.test(m.text));
  assert.equal(warning, undefined, warning?.text);
});

test("the engine finds its character maps and standard fonts under /pdf-assets/", async (t) => {
  await openPdfServices(t);
  const pdf = makePdf({ font: "ZapfDingbats", pages: [{ text: "a", cjk: "中文书" }] });
  const text = await t.page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const { openPdf, renderPageToCanvas } = window.pdfServices;
    const doc = await openPdf(bytes);
    try {
      await renderPageToCanvas(doc, 1);
      const content = await (await doc.getPage(1)).getTextContent();
      return content.items.map((item) => item.str).join("|");
    } finally {
      await doc.loadingTask.destroy();
    }
  }, toBase64(pdf));
  assert.ok(text.includes("中文书"), `text read through the character map: ${text}`);
  const assets = t.served().filter((request) => request.path.startsWith("/pdf-assets/"));
  for (const expected of ["/pdf-assets/cmaps/UniGB-UCS2-H.bcmap", "/pdf-assets/standard_fonts/FoxitDingbats.pfb"]) {
    assert.ok(assets.some((request) => request.path === expected && request.status === 200), `${expected} not loaded: ${JSON.stringify(assets)}`);
  }
});
