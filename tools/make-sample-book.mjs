// Makes the sample book web/public/sample.pdf (run from the repository root: node tools/make-sample-book.mjs):
// prints tools/sample-book/guide.html with Debian's Chromium, makes its text readable by the PDF
// engine, writes the document information naming the product and checks the result with the engine.
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { readPdf, writePdf } from "./sample-book/pdfFile.mjs";
import { repairTextMapping } from "./sample-book/textMapping.mjs";

const repo = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const webRequire = createRequire(path.join(repo, "web", "package.json"));
const { chromium } = webRequire("playwright-core");
const pdfjs = await import(pathToFileURL(webRequire.resolve("pdfjs-dist/legacy/build/pdf.mjs")).href);

const source = path.join(repo, "tools", "sample-book", "guide.html");
const output = path.join(repo, "web", "public", "sample.pdf");
// Debian's font packages: fonts-ukij-uyghur for the Uyghur text, fonts-dejavu-core for Latin names.
const fonts = {
  "UKIJ Tuz Tom": "/usr/share/fonts/truetype/fonts-ukij-uyghur/UKIJTuT.ttf",
  "UKIJ Tuz": "/usr/share/fonts/truetype/fonts-ukij-uyghur/UKIJTuz.ttf",
  "DejaVu Sans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
const pageCount = 6;

const info = {
  Title: "ئاستا ئوقۇش سەنئىتى",
  Author: "Varek Studio",
  Subject: "Varek Lumo پروگراممىسىغا قىسقىچە قوللانما",
  Keywords: "Varek Reader, Varek Lumo, Varek Desk, قوللانما, ئوقۇش",
  Creator: "Varek Lumo",
};

/** The guide with its fonts embedded as data URLs, so the print does not depend on fontconfig. */
function pageWithFonts() {
  const faces = Object.entries(fonts)
    .map(([family, file]) => {
      const data = readFileSync(file).toString("base64");
      return `@font-face { font-family: "${family}"; src: url(data:font/ttf;base64,${data}) format("truetype"); }`;
    })
    .join("\n");
  return readFileSync(source, "utf8").replace("<style>", `<style>\n${faces}\n`);
}

async function printGuide() {
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
    timeout: 30_000,
  });
  try {
    const page = await browser.newPage();
    await page.setContent(pageWithFonts(), { waitUntil: "load", timeout: 30_000 });
    const missing = await page.evaluate(async (families) => {
      const loaded = await Promise.all(families.map((f) => document.fonts.load(`16px "${f}"`, "ئاAa")));
      await document.fonts.ready;
      return families.filter((_, i) => loaded[i].length === 0 || loaded[i].some((face) => face.status !== "loaded"));
    }, Object.keys(fonts));
    if (missing.length) throw new Error(`fonts not loaded: ${missing.join(", ")}`);
    await page.emulateMedia({ media: "print" });
    // Pages clip their overflow: text that no longer fits must fail here, not vanish from the book.
    const overflowing = await page.evaluate(() =>
      [...document.querySelectorAll(".page")].flatMap((section, i) =>
        section.scrollHeight > section.clientHeight + 1 ? [i + 1] : [],
      ),
    );
    if (overflowing.length) throw new Error(`text runs off page ${overflowing.join(", ")}`);
    return await page.pdf({ preferCSSPageSize: true, printBackground: true, timeout: 60_000 });
  } finally {
    await browser.close();
  }
}

/** PDF text string: UTF-16BE with its byte-order mark, as a hex string. */
function pdfText(text) {
  return `<feff${Buffer.from(text, "utf16le").swap16().toString("hex")}>`;
}

/** Chromium's print with the engine-readable text mapping and the product's document information. */
function finish(printed) {
  const pdf = readPdf(printed);
  const spans = repairTextMapping(pdf.objects);
  if (!pdf.info) throw new Error("Chromium wrote no document information");
  const old = pdf.objects.get(Number(pdf.info)).dict;
  const body = Object.entries(info).map(([key, value]) => `/${key} ${pdfText(value)}`);
  for (const key of ["Producer", "CreationDate"]) {
    const value = new RegExp(`/${key}\\s*(\\([^)]*\\))`).exec(old)?.[1];
    if (value) body.push(`/${key} ${value}`);
  }
  pdf.objects.set(Number(pdf.info), { dict: `<< ${body.join(" ")} >>` });
  console.log(`${spans} glyph spans folded into the fonts' text maps`);
  return writePdf(pdf);
}

/** Opens the result as the application would and checks pages, text and information. */
async function check(pdf) {
  const doc = await pdfjs.getDocument({ data: new Uint8Array(pdf), verbosity: 0 }).promise;
  try {
    if (doc.numPages !== pageCount) throw new Error(`expected ${pageCount} pages, got ${doc.numPages}`);
    const { info: read } = await doc.getMetadata();
    for (const [key, value] of Object.entries(info)) {
      if (read[key] !== value) throw new Error(`${key} is ${JSON.stringify(read[key])}`);
    }
    // Every word the engine reads must be a word of the guide: shaped letters, ligatures and
    // right-to-left order all come out as written.
    const guide = readFileSync(source, "utf8");
    for (let n = 1; n <= doc.numPages; n++) {
      const page = await doc.getPage(n);
      const text = (await page.getTextContent()).items.map((item) => item.str).join(" ");
      const words = text.split(/[\s«»،؛:.()—-]+/).filter((word) => /[\u0600-\u06ff]/.test(word));
      if (words.length < 40) throw new Error(`page ${n} has too little text (${words.length} words)`);
      const strange = words.filter((word) => !guide.includes(word));
      if (strange.length) throw new Error(`page ${n} reads words not in the guide: ${strange.join(" ")}`);
      if (n === 1 && !text.includes(info.Title)) throw new Error("page 1 does not read the title");
    }
  } finally {
    await doc.loadingTask.destroy();
  }
}

const pdf = finish(await printGuide());
await check(pdf);
writeFileSync(output, pdf);
console.log(`${path.relative(repo, output)}: ${pageCount} pages, ${pdf.length} bytes`);
