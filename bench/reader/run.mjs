// Reader benchmark: the application's reader view and pdf.js's own PDFViewer side by side in one
// Chromium run, on the same generated 1,000-page PDF: time to the first rendered page (at page 1 and
// at page 500), live canvases while scrolling end to end, and peak JS heap.
// Usage (from the repository root, after `npm ci` in web/): node bench/reader/run.mjs [--runs N]
// Diagnostics, which change what is measured and are not for the figures: --js-flags "FLAGS" hands
// V8 flags to Chromium (with DEBUG=pw:browser, --trace-gc's lines reach the terminal), and
// --book-by-fetch hands both pages the book as a served file instead of decoding it from Base64.
import { mkdirSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { buildPages, chromium, fromWeb, launchChromium, median, numberOption, openReadyPage, requireWebDist, startServer, webDir } from "../lib/harness.mjs";

const benchDir = path.dirname(fileURLToPath(import.meta.url));
const { makePdf } = await fromWeb("e2e/lib/pdfFixtures.mjs");
const runs = numberOption("--runs", 3);
const stringOption = (name) => (process.argv.includes(name) ? process.argv[process.argv.indexOf(name) + 1] : undefined);
const jsFlags = stringOption("--js-flags");
const bookByFetch = process.argv.includes("--book-by-fetch");
const viewportSize = { width: 1000, height: 800 };
const outDir = path.join(tmpdir(), "varek-bench-reader");

requireWebDist("the engine's support data come from it");
await buildPages({ root: path.join(benchDir, "pages"), outDir, base: "/bench/", packages: ["react", "react-dom", "pdfjs-dist"], inputs: ["ours.html", "theirs.html"] });

const pdf = makePdf({ pages: Array.from({ length: 1000 }, (_, i) => ({ width: 612, height: 792, text: `Page ${i + 1} of the benchmark book` })) });
const base64 = Buffer.from(pdf).toString("base64");
if (bookByFetch) writeFileSync(path.join(outDir, "book.pdf"), pdf);

const server = await startServer({ "/": path.join(webDir, "dist"), "/bench/": outDir });
const browser = await launchChromium(chromium, { args: ["--enable-precise-memory-info", ...(jsFlags ? [`--js-flags=${jsFlags}`] : [])] });

async function measure(viewerName, startPage) {
  const { context, page, errors } = await openReadyPage(browser, `${server.origin}/bench/${viewerName}.html`, viewportSize);
  const firstPageMs = bookByFetch
    ? await page.evaluate(async (at) => window.benchViewer.open(new Uint8Array(await (await fetch("/bench/book.pdf")).arrayBuffer()), at), startPage)
    : await page.evaluate(async ([b64, at]) => {
        // Decoded as the desktop bridge decodes a book's bytes from its message reply.
        let bytes;
        if (Uint8Array.fromBase64) bytes = Uint8Array.fromBase64(b64);
        else {
          const binary = atob(b64);
          bytes = new Uint8Array(binary.length);
          for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
        }
        return window.benchViewer.open(bytes, at);
      }, [base64, startPage]);
  let scroll = null;
  if (startPage === 1) {
    // One viewport height per frame from the top to the end, sampling canvases still holding
    // pixels and the JS heap after each frame.
    scroll = await page.evaluate(async () => {
      const scroller = window.benchViewer.scroller();
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      const heap = () => performance.memory.usedJSHeapSize;
      const liveCanvases = () => [...document.querySelectorAll("canvas")].filter((c) => c.width > 0 && c.height > 0).length;
      let mostCanvases = liveCanvases();
      let peakHeap = heap();
      const startHeap = heap();
      const started = performance.now();
      while (scroller.scrollTop + scroller.clientHeight < scroller.scrollHeight - 2) {
        scroller.scrollTop += scroller.clientHeight;
        await frame();
        mostCanvases = Math.max(mostCanvases, liveCanvases());
        peakHeap = Math.max(peakHeap, heap());
      }
      const scrollMs = performance.now() - started;
      await new Promise((resolve) => setTimeout(resolve, 1000));
      return { mostCanvases, endCanvases: liveCanvases(), startHeap, peakHeap, scrollMs };
    });
    // What the page still holds once garbage is collected: memory stays flat when this is close to
    // the heap right after opening.
    const cdp = await context.newCDPSession(page);
    await cdp.send("HeapProfiler.collectGarbage");
    scroll.endHeap = (await cdp.send("Runtime.getHeapUsage")).usedSize;
  }
  await context.close();
  if (errors.length) throw new Error(`${viewerName}: ${errors.join("; ")}`);
  return { firstPageMs, scroll };
}

const mb = (bytes) => (bytes / 1_048_576).toFixed(1);
const results = {};
const viewers = ["ours", "theirs"];
try {
  // One discarded round warms the browser's caches (the engine's worker above all) for both; then
  // the viewers take turns, so that neither profits from running second.
  for (const viewer of viewers) await measure(viewer, 1);
  const samples = Object.fromEntries(viewers.map((viewer) => [viewer, { atStart: [], atMiddle: [] }]));
  for (let i = 0; i < runs; i++) {
    for (const viewer of viewers) {
      samples[viewer].atStart.push(await measure(viewer, 1));
      samples[viewer].atMiddle.push(await measure(viewer, 500));
    }
  }
  for (const viewer of viewers) {
    const { atStart, atMiddle } = samples[viewer];
    results[viewer] = {
      firstPageMs: median(atStart.map((r) => r.firstPageMs)),
      page500Ms: median(atMiddle.map((r) => r.firstPageMs)),
      mostCanvases: Math.max(...atStart.map((r) => r.scroll.mostCanvases)),
      endCanvases: Math.max(...atStart.map((r) => r.scroll.endCanvases)),
      openHeapMB: mb(median(atStart.map((r) => r.scroll.startHeap))),
      peakHeapMB: mb(median(atStart.map((r) => r.scroll.peakHeap))),
      heapGrowthMB: mb(median(atStart.map((r) => r.scroll.peakHeap - r.scroll.startHeap))),
      endHeapMB: mb(median(atStart.map((r) => r.scroll.endHeap))),
      scrollMs: Math.round(median(atStart.map((r) => r.scroll.scrollMs))),
    };
  }
} finally {
  await browser.close();
  await server.close();
}

const rows = [
  ["first page rendered, opened at page 1 (ms, median)", "firstPageMs"],
  ["page 500 rendered, opened at page 500 (ms, median)", "page500Ms"],
  ["live canvases while scrolling end to end (most)", "mostCanvases"],
  ["live canvases after the scroll", "endCanvases"],
  ["JS heap once page 1 is shown (MB, median)", "openHeapMB"],
  ["peak JS heap while scrolling (MB, median)", "peakHeapMB"],
  ["peak heap growth over the scroll (MB, median)", "heapGrowthMB"],
  ["JS heap after the scroll and a full collection (MB, median)", "endHeapMB"],
  ["scroll end to end, one screen a frame (ms, median)", "scrollMs"],
];
console.log(`| measure (${runs} runs, ${viewportSize.width}×${viewportSize.height}) | reader view | pdf.js PDFViewer |`);
console.log("|---|---|---|");
for (const [label, key] of rows) {
  const format = (value) => (typeof value === "number" && !Number.isInteger(value) ? value.toFixed(0) : value);
  console.log(`| ${label} | ${format(results.ours[key])} | ${format(results.theirs[key])} |`);
}
// A diagnostic run's figures are not the benchmark's.
if (!jsFlags && !bookByFetch) {
  const resultsDir = path.join(tmpdir(), "varek-bench-results");
  mkdirSync(resultsDir, { recursive: true });
  writeFileSync(path.join(resultsDir, "reader.json"), JSON.stringify(results, null, 2));
}
