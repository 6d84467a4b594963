// Text book benchmark: a 5 MB plain-text book (about 2,300 pages) and a 50-page one in the reader
// view, in headless Chromium: time from the book's bytes to its first page shown, then page changes
// and scrolling with a search query marking the mounted pages. Page changes of the long book should
// cost what they cost in the short one: the work follows the mounted pages, not the book.
// Usage (from the repository root, after `npm ci` and `npx vite build` in web/): node bench/textbook/run.mjs [--runs N]
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { buildPages, chromium, launchChromium, median, numberOption, openReadyPage, requireWebDist, startServer, webDir } from "../lib/harness.mjs";

const benchDir = path.dirname(fileURLToPath(import.meta.url));
const runs = numberOption("--runs", 3);
const outDir = path.join(tmpdir(), "varek-bench-textbook");

requireWebDist("the fonts come from it");
await buildPages({ root: path.join(benchDir, "pages"), outDir, base: "/bench/", packages: ["react", "react-dom", "pdfjs-dist"], inputs: ["textbook.html"] });

const words = ["kitab", "oqush", "ۋاقىت", "يول", "reading", "slow", "page", "سۆز", "bilim", "دەرس", "yaxshi", "light"];
let seed = 7;
const random = () => (seed = (seed * 1103515245 + 12345) & 0x7fffffff) / 0x7fffffff;
const sentence = (n) => Array.from({ length: n }, () => words[Math.floor(random() * words.length)]).join(" ") + ".";
const paragraph = () => Array.from({ length: 4 + Math.floor(random() * 6) }, () => sentence(8 + Math.floor(random() * 10))).join(" ");
function textBook(size) {
  const parts = [];
  let length = 0;
  while (length < size) {
    const p = paragraph();
    parts.push(p);
    length += Buffer.byteLength(p) + 2;
  }
  return Buffer.from(parts.join("\n\n"), "utf8");
}
const books = { "5 MB": textBook(5 * 1048576), "50 pages": textBook(120_000) };

const server = await startServer({ "/": path.join(webDir, "dist"), "/bench/": outDir });
const browser = await launchChromium(chromium);

async function measure(bytes) {
  const { context, page, errors } = await openReadyPage(browser, `${server.origin}/bench/textbook.html`, { width: 1000, height: 800 });
  const open = await page.evaluate((b64) => window.textBench.open(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))), bytes.toString("base64"));
  await page.evaluate(() => window.textBench.search("page"));
  // Twenty page changes spread over the book, then a steady scroll.
  const targets = Array.from({ length: 20 }, (_, i) => 1 + Math.floor(((i * 7919) % open.pages) ));
  const turns = await page.evaluate((pages) => window.textBench.turnPages(pages), targets);
  const scroll = await page.evaluate(() => window.textBench.scroll(200, 150));
  await context.close();
  if (errors.length) throw new Error(errors.join("; "));
  return { open, turns, scroll };
}

const results = {};
try {
  await measure(books["50 pages"]);
  for (const [name, bytes] of Object.entries(books)) {
    const samples = [];
    for (let i = 0; i < runs; i++) samples.push(await measure(bytes));
    results[name] = {
      pages: samples[0].open.pages,
      convert: Math.round(median(samples.map((s) => s.open.convertMs))),
      first: Math.round(median(samples.map((s) => s.open.firstPageMs))),
      turn: Math.round(median(samples.flatMap((s) => s.turns.times))),
      turnWorst: Math.round(Math.max(...samples.flatMap((s) => s.turns.times))),
      mounted: Math.max(...samples.map((s) => Math.max(s.turns.mostMounted, s.scroll.mostMounted))),
      marks: Math.max(...samples.map((s) => s.turns.mostMarks)),
      frame: Math.round(median(samples.map((s) => s.scroll.meanFrameMs)) * 10) / 10,
      longestFrame: Math.round(Math.max(...samples.map((s) => s.scroll.longestFrameMs))),
    };
  }
} finally {
  await browser.close();
  await server.close();
}

const rows = [
  ["pages", "pages"],
  ["conversion (ms, median)", "convert"],
  ["bytes to first page shown, conversion included (ms, median)", "first"],
  ['page change with the query "page" marked, to the page shown (ms, median of 20 a run)', "turn"],
  ["slowest page change (ms)", "turnWorst"],
  ["most text pages mounted", "mounted"],
  ["most search marks on the mounted pages", "marks"],
  ["scrolling 150 px a frame: mean frame (ms, median)", "frame"],
  ["scrolling: longest frame (ms)", "longestFrame"],
];
console.log(`| measure (${runs} runs, 1000×800) | ${Object.keys(results).join(" | ")} |`);
console.log(`|---|${Object.keys(results).map(() => "---").join("|")}|`);
for (const [label, key] of rows) console.log(`| ${label} | ${Object.values(results).map((r) => r[key]).join(" | ")} |`);
