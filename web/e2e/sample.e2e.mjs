// The packaged sample book as the browser gets it: six pages of Uyghur text the engine can read,
// its document information, and a cover drawn from its first page.
import assert from "node:assert/strict";
import { test } from "./lib/harness.mjs";
import { openPdfServices } from "./lib/pages.mjs";

test("the sample book opens with six pages of readable Uyghur text", async (t) => {
  await openPdfServices(t);
  const sample = await t.page.evaluate(async () => {
    const response = await fetch("/sample.pdf");
    const bytes = new Uint8Array(await response.arrayBuffer());
    const { openPdf, makePdfCover } = window.pdfServices;
    const doc = await openPdf(bytes);
    try {
      const { info } = await doc.getMetadata();
      const texts = [];
      for (let n = 1; n <= doc.numPages; n++) {
        const content = await (await doc.getPage(n)).getTextContent();
        texts.push(content.items.map((item) => item.str).join(" "));
      }
      const cover = await makePdfCover(doc);
      const image = new Image();
      image.src = cover;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
      let inked = 0;
      for (let i = 0; i < pixels.length; i += 4) if (pixels[i] < 160) inked++;
      return {
        type: response.headers.get("content-type"),
        pages: doc.numPages,
        title: info.Title,
        author: info.Author,
        creator: info.Creator,
        texts,
        cover: { width: image.naturalWidth, height: image.naturalHeight, inked },
      };
    } finally {
      await doc.loadingTask.destroy();
    }
  });
  assert.equal(sample.type, "application/pdf");
  assert.equal(sample.pages, 6);
  assert.deepEqual([sample.title, sample.author, sample.creator], ["ئاستا ئوقۇش سەنئىتى", "Varek Studio", "Varek Lumo"]);
  assert.ok(sample.texts[0].includes("ئاستا ئوقۇش سەنئىتى"), sample.texts[0].slice(0, 200));
  const headings = ["كىتاب قوشۇش", "ئوقۇش", "بەلگە ۋە خاتىرە", "ئوقۇش ئادىتى", "زاپاسلاش ۋە ئەسلىگە كەلتۈرۈش"];
  headings.forEach((heading, i) => assert.ok(sample.texts[i + 1].startsWith(heading), `page ${i + 2}: ${sample.texts[i + 1].slice(0, 80)}`));
  assert.ok(sample.texts[1].includes("«كىتاب قوشۇش» كۇنۇپكىسىنى"), "a phrase of page 2 reads in order");
  assert.equal(sample.cover.width, 200);
  assert.equal(sample.cover.height, 284);
  assert.ok(sample.cover.inked > 500, `cover looks blank (${sample.cover.inked} inked pixels)`);
});
