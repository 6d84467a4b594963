// Times the import of large PDFs in Debian's Chromium against the built interface (web/dist, served
// with the host's page policy): from choosing the file until the book is in the library and active,
// beside the time the page takes only to read the file's bytes.
// Usage (from the repository root, after `npm ci` and `npx vite build` in web/):
//   node bench/import/run.mjs [--runs N] [--save]
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium, launchChromium, measuredOn, median, numberOption, requireWebDist, saving, startServer, webDir } from "../lib/harness.mjs";
import { writeBenchPdf } from "./benchPdfs.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const runs = numberOption("--runs", 5);
const baselinePath = path.join(here, "baseline.json");
const baseline = JSON.parse(await readFile(baselinePath, "utf8"));

requireWebDist("the books are imported through the built interface", 2);

const books = [
  { name: "300 pages", pages: 300 },
  { name: "100 MB", pages: 300, bytes: 100 * 1048576 },
];

/** One import in a fresh browser context (an empty library): milliseconds to import and to read. */
async function measure(browser, origin, file) {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await page.goto(`${origin}/`, { waitUntil: "load" });
    await page.waitForSelector(".welcome-screen");
    await page.evaluate(() => {
      window.addEventListener("change", () => (window.__benchStart = performance.now()), true);
      new MutationObserver(() => {
        if (window.__benchStart !== undefined && window.__benchEnd === undefined && document.querySelector(".status-bar .status-size")) {
          window.__benchEnd = performance.now();
        }
      }).observe(document.body, { subtree: true, childList: true });
    });
    await page.setInputFiles("input[type=file][multiple]", file);
    await page.waitForFunction(() => window.__benchEnd !== undefined, undefined, { timeout: 120_000, polling: 50 });
    const importMs = await page.evaluate(() => window.__benchEnd - window.__benchStart);

    // The same file read by the page alone: what any import must spend before its own work.
    await page.evaluate(() => {
      const input = document.createElement("input");
      input.type = "file";
      input.id = "bench-read";
      document.body.append(input);
    });
    await page.setInputFiles("#bench-read", file);
    const readMs = await page.evaluate(async () => {
      const start = performance.now();
      const bytes = new Uint8Array(await document.getElementById("bench-read").files[0].arrayBuffer());
      return bytes.length > 0 ? performance.now() - start : -1;
    });
    const stored = await page.evaluate(
      () =>
        new Promise((resolve) => {
          const request = indexedDB.open("varek-desk", 1);
          request.onsuccess = () => {
            const count = request.result.transaction("books").objectStore("books").count();
            count.onsuccess = () => resolve(count.result);
          };
        }),
    );
    if (stored !== 1) throw new Error(`expected one stored book, found ${stored}`);
    return { importMs: Math.round(importMs), readMs: Math.round(readMs) };
  } finally {
    await context.close();
  }
}

const work = await mkdtemp(path.join(tmpdir(), "import-bench-"));
const server = await startServer({ "/": path.join(webDir, "dist") });
const browser = await launchChromium(chromium);
let failed = false;
try {
  console.log(`book        size      import median  runs (ms)                      read median  target  baseline`);
  for (const book of books) {
    const file = path.join(work, `${book.name.replace(/\W+/g, "-")}.pdf`);
    const size = await writeBenchPdf(file, book);
    await measure(browser, server.origin, file); // warm-up: caches, engine worker, first compilations
    const results = [];
    for (let i = 0; i < runs; i++) results.push(await measure(browser, server.origin, file));
    const importMs = median(results.map((r) => r.importMs));
    const readMs = median(results.map((r) => r.readMs));
    const entry = baseline.chromium[book.name] ?? {};
    const over = entry.targetMs !== undefined && importMs > entry.targetMs;
    failed ||= over;
    console.log(
      `${book.name.padEnd(10)} ${(size / 1048576).toFixed(1).padStart(6)} MB ${String(importMs).padStart(9)}      ` +
        `${results.map((r) => r.importMs).join(", ").padEnd(30)} ${String(readMs).padStart(8)}     ` +
        `${String(entry.targetMs ?? "-").padStart(6)} ${String(entry.importMs ?? "-").padStart(9)}${over ? "  OVER TARGET" : ""}`,
    );
    if (saving) {
      baseline.chromium[book.name] = { ...entry, importMs, readMs, runs: results.map((r) => r.importMs), bytes: size };
    }
  }
  if (saving) {
    baseline.measuredOn = measuredOn(browser);
    await writeFile(baselinePath, JSON.stringify(baseline, null, 2) + "\n");
  }
} finally {
  await browser.close();
  await server.close();
  await rm(work, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
