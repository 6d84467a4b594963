// The opening benchmark: big converted books in the application's browser build (web/dist) in
// Debian's Chromium, beside their anchors alone on the same files in the same run: import to page 1,
// opening again from the library, the longest main-thread task meanwhile, the JS heap after opening
// (after a full collection), against foliate-js (EPUB), mammoth (DOCX) and marked (Markdown).
// Usage (from the repository root, after `npm ci` and `npx vite build` in web/, and `npm ci` in
// bench/opening/): node bench/opening/run.mjs [--runs N] [--formats epub,docx,md]
import { execFileSync } from "node:child_process";
import { createServer } from "node:http";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { buildPages, chromium, launchChromium, median, numberOption, requireWebDist, startServer, webDir } from "../lib/harness.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const runs = numberOption("--runs", 2);
const formatsAt = process.argv.indexOf("--formats");
const formats = formatsAt > 0 ? process.argv[formatsAt + 1].split(",") : ["epub", "docx", "md"];
const booksDir = path.join(tmpdir(), "varek-bench-opening-books");

requireWebDist("the application is measured as built");
console.log("making the books (pandoc, once per machine)…");
execFileSync("python3", [path.join(here, "make_books.py"), booksDir], { stdio: "inherit" });

const anchorsDir = await mkdtemp(path.join(tmpdir(), "opening-bench-"));
await buildPages({ root: path.join(here, "pages"), outDir: anchorsDir, base: "/bench/", packages: ["marked", "mammoth", "dompurify"], logLevel: "error" });
const server = await startServer({ "/": path.join(webDir, "dist"), "/books/": booksDir });
const anchorServer = await plainServer({ "/bench/": anchorsDir, "/books/": booksDir });
const browser = await launchChromium(chromium, { args: ["--enable-precise-memory-info"] });

// The anchors run without the application's page policy: foliate-js shows its sections in frames of
// blob addresses, which that policy refuses.
async function plainServer(mounts) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
  const served = createServer(async (request, response) => {
    const url = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const mount = Object.keys(mounts).find((prefix) => url.startsWith(prefix));
    const file = mount && path.join(mounts[mount], path.normalize(url.slice(mount.length)).replace(/^(\.\.[/\\])+/, ""));
    try {
      const body = await readFile(file);
      response.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream" }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => served.listen(0, "127.0.0.1", resolve));
  return { origin: `http://127.0.0.1:${served.address().port}`, close: () => new Promise((resolve) => served.close(resolve)) };
}

// In every page of the application: its long tasks, when a file was chosen, when page 1 showed.
const watch = () => {
  const bench = (window.__bench = { long: [], chosenAt: null, firstPageAt: null });
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) bench.long.push([entry.startTime, entry.duration]);
  }).observe({ type: "longtask", buffered: true });
  document.addEventListener("change", () => (bench.chosenAt ??= performance.now()), true);
  const seen = () => {
    if (bench.firstPageAt === null && document.querySelector('.text-page[data-page="1"]')?.textContent.trim()) bench.firstPageAt = performance.now();
    requestAnimationFrame(seen);
  };
  requestAnimationFrame(seen);
};

// Whether the active book's pages are kept in the browser database yet.
const keptYet = () =>
  new Promise((resolve) => {
    const id = localStorage.getItem("activeBook");
    const request = indexedDB.open("varek-desk", 1);
    request.onsuccess = () => {
      const get = request.result.transaction("files").objectStore("files").getKey(`${id}.pages`);
      get.onsuccess = () => {
        request.result.close();
        resolve(get.result !== undefined);
      };
    };
  });

async function heapAfterCollection(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("HeapProfiler.collectGarbage");
  const { usedSize } = await cdp.send("Runtime.getHeapUsage");
  return usedSize / 1048576;
}

const longestFrom = (bench, from) => Math.max(0, ...bench.long.filter(([start]) => start >= from).map(([, d]) => d));

async function ours(format) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  await context.addInitScript(watch);
  const page = await context.newPage();
  await page.goto(`${server.origin}/`);
  await page.waitForSelector(".welcome-screen");
  await page.setInputFiles("input[type=file][multiple]", [{ name: `library.${format}`, mimeType: "application/octet-stream", buffer: readFileSync(path.join(booksDir, `library.${format}`)) }]);
  await page.waitForFunction(() => window.__bench.firstPageAt !== null, undefined, { timeout: 600_000 });
  await page.waitForFunction(keptYet, undefined, { timeout: 600_000, polling: 200 });
  await page.waitForFunction(() => !document.querySelector(".busy-pill"));
  const imported = await page.evaluate(() => window.__bench);
  const pages = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const request = indexedDB.open("varek-desk", 1);
        request.onsuccess = () => {
          const all = request.result.transaction("books").objectStore("books").getAll();
          all.onsuccess = () => {
            request.result.close();
            resolve(all.result[0]?.pageCount);
          };
        };
      }),
  );

  // Again from the library: the reader closed, the page loaded anew, the book's card pressed.
  await page.evaluate(() => localStorage.removeItem("activeBook"));
  await page.reload();
  const card = page.locator("button.book-open").first();
  await card.waitFor();
  await page.waitForFunction(() => !document.querySelector(".busy-pill"));
  const pressedAt = await page.evaluate(() => performance.now());
  await card.click();
  await page.waitForFunction(() => window.__bench.firstPageAt !== null && window.__bench.firstPageAt > 0);
  await page.waitForFunction(() => !document.querySelector(".busy-pill"));
  const opened = await page.evaluate(() => window.__bench);
  const heap = await heapAfterCollection(page);
  await context.close();
  return {
    importMs: imported.firstPageAt - imported.chosenAt,
    importLongestMs: longestFrom(imported, imported.chosenAt),
    openMs: opened.firstPageAt - pressedAt,
    openLongestMs: longestFrom(opened, pressedAt),
    heapMB: heap,
    pages,
  };
}

async function anchor(format) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  page.on("pageerror", (error) => console.error("anchor page:", error.message));
  page.on("console", (message) => message.type() === "error" && console.error("anchor page:", message.text()));
  await page.goto(`${anchorServer.origin}/bench/index.html`);
  await page.waitForFunction(() => document.body.dataset.ready === "true");
  const result = await page.evaluate(([f, url]) => window.benchAnchors[f](url), [format, `/books/library.${format}`]);
  await context.close();
  return result;
}

async function emptyProgramHeap() {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`${server.origin}/`);
  await page.waitForSelector(".welcome-screen");
  const heap = await heapAfterCollection(page);
  await context.close();
  return heap;
}

const round = (n) => Math.round(n);
try {
  const rows = [];
  for (const format of formats) {
    const measured = { ours: [], anchor: [] };
    for (let run = 0; run < runs; run++) {
      measured.anchor.push(await anchor(format));
      measured.ours.push(await ours(format));
    }
    const mid = (side, key) => median(measured[side].map((r) => r[key]));
    const anchorKeys = Object.keys(measured.anchor[0]);
    rows.push({
      format,
      pages: mid("ours", "pages"),
      size: (readFileSync(path.join(booksDir, `library.${format}`)).length / 1048576).toFixed(1),
      import: round(mid("ours", "importMs")),
      open: round(mid("ours", "openMs")),
      longestImport: round(mid("ours", "importLongestMs")),
      longestOpen: round(mid("ours", "openLongestMs")),
      heap: mid("ours", "heapMB").toFixed(1),
      anchor: anchorKeys.map((key) => `${key} ${round(mid("anchor", key))}`).join(", "),
    });
  }
  console.log(`empty program heap after a full collection: ${(await emptyProgramHeap()).toFixed(1)} MB`);
  console.log(`medians of ${runs} runs (ms unless named):`);
  console.table(rows);
} finally {
  await browser.close();
  await server.close();
  await anchorServer.close();
  await rm(anchorsDir, { recursive: true, force: true });
}
