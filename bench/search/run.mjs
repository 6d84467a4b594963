// Search benchmark: the reader's PDF search and pdf.js's own PDFFindController over the same
// generated 1,000-page text PDF and a 300-page scanned Uyghur book with an OCR text layer, in one
// headless Chromium run: time to the first reported match, time to the complete result, and the
// longest main-thread task while searching.
// Usage (from the repository root, after `npm ci` and `npx vite build` in web/): node bench/search/run.mjs [--runs N] [--first-runs N]
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { buildPages, chromium, fromWeb, launchChromium, median, numberOption, openReadyPage, requireWebDist, startServer, webDir } from "../lib/harness.mjs";

const benchDir = path.dirname(fileURLToPath(import.meta.url));
const { makePdf } = await fromWeb("e2e/lib/pdfFixtures.mjs");
const runs = numberOption("--runs", 3);
// More runs that end at the first match: its few tens of milliseconds need many samples on a shared machine.
const firstRuns = numberOption("--first-runs", 15);
const outDir = path.join(tmpdir(), "varek-bench-search");

requireWebDist("the engine's support data come from it");
await buildPages({ root: path.join(benchDir, "pages"), outDir, base: "/bench/", packages: ["react", "react-dom", "pdfjs-dist"], inputs: ["search.html"] });

// 1,000 Letter pages of 40 lines each (about 3,000 characters a page). "lighthouse" stands on every
// seventh page; "harbour" on every page.
const words = ["the", "slow", "river", "harbour", "reads", "quiet", "stone", "evening", "boat", "of", "and", "light"];
let seed = 11;
const next = () => (seed = (seed * 1103515245 + 12345) & 0x7fffffff);
const line = (n) => Array.from({ length: 13 }, () => words[next() % words.length]).join(" ") + ` ${n}`;
const pages = Array.from({ length: 1000 }, (_, i) => ({
  text: `Page ${i + 1}`,
  lines: Array.from({ length: 40 }, (_, k) => (k === 20 && i % 7 === 3 ? `a lighthouse stands on page ${i + 1}` : `${line(k)} harbour`)),
}));
// The Tesseract scan of two Uyghur pages, 150 times over (poppler's pdfunite): "تىزىملىكنى" stands on
// every odd page, "سالام" on every page.
function scannedBook(copies) {
  const work = mkdtempSync(path.join(tmpdir(), "varek-bench-ocr-"));
  const out = path.join(work, "book.pdf");
  execFileSync("pdfunite", [...Array(copies).fill(path.join(webDir, "reader", "pdfText", "fixtures", "uyghur-tesseract.pdf")), out]);
  const bytes = readFileSync(out);
  rmSync(work, { recursive: true });
  return bytes;
}
// `--book text` or `--book OCR` measures that book alone.
const only = process.argv.includes("--book") ? process.argv[process.argv.indexOf("--book") + 1] : null;
const books = [
  { name: "text", base64: Buffer.from(makePdf({ pages })).toString("base64"), queries: ["lighthouse", "harbour"] },
  { name: "OCR", base64: scannedBook(150).toString("base64"), queries: ["تىزىملىكنى", "سالام"] },
].filter((book) => !only || book.name === only);

const server = await startServer({ "/": path.join(webDir, "dist"), "/bench/": outDir });
const browser = await launchChromium(chromium);

async function measure(base64, which, query, untilFirst = false) {
  const { context, page, errors } = await openReadyPage(browser, `${server.origin}/bench/search.html`);
  const result = await page.evaluate(
    ([b64, w, q, f]) => window.searchBench.run(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)), w, q, f),
    [base64, which, query, untilFirst],
  );
  await context.close();
  if (errors.length) throw new Error(`${which}: ${errors.join("; ")}`);
  return result;
}

const rows = [];
try {
  // A discarded round warms the browser; then the two take turns in fresh contexts.
  for (const which of ["ours", "theirs"]) await measure(books[0].base64, which, books[0].queries[0]);
  for (const { name, base64, queries } of books) for (const query of queries) {
    const samples = { ours: [], theirs: [] };
    const firsts = { ours: [], theirs: [] };
    for (let i = 0; i < runs; i++) for (const which of ["ours", "theirs"]) samples[which].push(await measure(base64, which, query));
    for (let i = 0; i < firstRuns; i++) for (const which of ["ours", "theirs"]) firsts[which].push(await measure(base64, which, query, true));
    const summary = (list, firstList) => ({
      pages: list[0].pages,
      first: Math.round(median([...list, ...firstList].map((r) => r.firstMs))),
      complete: Math.round(median(list.map((r) => r.completeMs))),
      gap: Math.round(median(list.map((r) => r.longestGapMs))),
      worstGap: Math.round(Math.max(...list.map((r) => r.longestGapMs))),
      longTasks: Math.max(...list.map((r) => r.longTasks)),
    });
    rows.push([`${name} book, "${query}"`, summary(samples.ours, firsts.ours), summary(samples.theirs, firsts.theirs)]);
    // Each query's figures as soon as they are in: a run on a loaded machine may be cut short.
    console.log(`${rows.at(-1)[0]}: ${JSON.stringify(rows.at(-1).slice(1))}`);
  }
} finally {
  await browser.close();
  await server.close();
}

console.log(`| query (${runs} runs, medians) | matching pages | first match (ms, ${runs + firstRuns} runs) | complete (ms) | longest main-thread task (ms), median / worst run | tasks over 50 ms, worst run |`);
console.log("|---|---|---|---|---|---|");
for (const [query, o, t] of rows) {
  console.log(`| ${query}, reader search | ${o.pages} | ${o.first} | ${o.complete} | ${o.gap} / ${o.worstGap} | ${o.longTasks} |`);
  console.log(`| ${query}, PDFFindController | ${t.pages} | ${t.first} | ${t.complete} | ${t.gap} / ${t.worstGap} | ${t.longTasks} |`);
}
