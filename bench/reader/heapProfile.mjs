// Diagnostic beside the reader benchmark: what the JS heap of the end-to-end scroll holds, for both
// pages in one run. With --sample, V8's sampling heap profiler records the allocations of the
// scroll (or, with --from open, of the opening and the scroll; with load, of a second load of the
// page too): all of them, or with --collected
// major only those that outlived the young generation (promoted, or still held at the end), or with
// none only what is still held at the end. --frames stops the scroll after that many frames. With
// --snapshot-frames, the scroll stops at that frame and a heap snapshot (a full collection first)
// is summed by kind, beside the heap in use just before it. The pages are built without minifying
// (unless --minify), so that functions keep their names. Nothing here is a benchmark figure.
// Usage (from the repository root, after `npx vite build` in web/):
//   node bench/reader/heapProfile.mjs [--book-by-fetch] [--viewers ours,theirs] [--js-flags "FLAGS"] [--minify]
//     [--sample] [--collected both|major|none] [--from scroll|open|load] [--interval BYTES] [--frames N]
//     [--snapshot-frames ours=N,theirs=M] [--top N]
import { mkdirSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { chromium, fromWeb, launchChromium, openReadyPage, requireWebDist, startServer, webDir, webPackages } from "../lib/harness.mjs";

const benchDir = path.dirname(fileURLToPath(import.meta.url));
const { makePdf } = await fromWeb("e2e/lib/pdfFixtures.mjs");
const option = (name) => (process.argv.includes(name) ? process.argv[process.argv.indexOf(name) + 1] : undefined);
const bookByFetch = process.argv.includes("--book-by-fetch");
const sampling = process.argv.includes("--sample");
const collected = option("--collected") ?? "both";
const from = option("--from") ?? "scroll";
const interval = Number(option("--interval") ?? 1024);
const top = Number(option("--top") ?? 25);
const jsFlags = option("--js-flags");
const snapshotFrames = Object.fromEntries((option("--snapshot-frames") ?? "").split(",").filter(Boolean).map((pair) => pair.split("=")).map(([v, n]) => [v, Number(n)]));
const viewers = (option("--viewers") ?? "ours,theirs").split(",");
const minify = process.argv.includes("--minify");
const framesAt = Number(option("--frames") ?? -1);
const outDir = path.join(tmpdir(), "varek-bench-heap");
const pagesDir = path.join(outDir, "pages");
mkdirSync(outDir, { recursive: true });

requireWebDist("the engine's support data come from it");
const requireFromWeb = createRequire(path.join(webDir, "package.json"));
const { build } = await import(pathToFileURL(requireFromWeb.resolve("vite")).href);
const root = path.join(benchDir, "pages");
await build({
  configFile: false,
  root,
  base: "/bench/",
  logLevel: "error",
  publicDir: false,
  resolve: { alias: webPackages(["react", "react-dom", "pdfjs-dist"]) },
  build: { outDir: pagesDir, emptyOutDir: true, target: "es2022", minify, rollupOptions: { input: ["ours.html", "theirs.html"].map((name) => path.join(root, name)) } },
});

const pdf = makePdf({ pages: Array.from({ length: 1000 }, (_, i) => ({ width: 612, height: 792, text: `Page ${i + 1} of the benchmark book` })) });
const base64 = Buffer.from(pdf).toString("base64");
writeFileSync(path.join(pagesDir, "book.pdf"), pdf);
const server = await startServer({ "/": path.join(webDir, "dist"), "/bench/": pagesDir });
const browser = await launchChromium(chromium, { args: ["--enable-precise-memory-info", ...(jsFlags ? [`--js-flags=${jsFlags}`] : [])] });
const mb = (bytes) => (bytes / 1_048_576).toFixed(2);
const kb = (bytes) => `${(bytes / 1024).toFixed(0).padStart(7)} KB`;

// Allocations by the function that made them.
function bySite(profile) {
  const self = new Map();
  let total = 0;
  const walk = (node) => {
    const { functionName, url, lineNumber } = node.callFrame;
    const key = `${functionName || "(anonymous)"} ${url.split("/").pop()}:${lineNumber + 1}`;
    self.set(key, (self.get(key) ?? 0) + node.selfSize);
    total += node.selfSize;
    node.children.forEach(walk);
  };
  walk(profile.head);
  return { total, rows: [...self].sort((a, b) => b[1] - a[1]).slice(0, top) };
}

// A snapshot's nodes in the JS heap by kind: objects by constructor, the rest by type. Blink's own
// objects ("native") are not in the JS heap and are left out.
function byKind(snapshot) {
  const { node_fields: fields, node_types: types } = snapshot.snapshot.meta;
  const [type, name, size] = ["type", "name", "self_size"].map((field) => fields.indexOf(field));
  const kinds = new Map();
  let total = 0;
  for (let i = 0; i < snapshot.nodes.length; i += fields.length) {
    const kind = types[type][snapshot.nodes[i + type]];
    if (kind === "native" || kind === "synthetic") continue;
    const key = kind === "object" || kind === "closure" ? `${kind} ${snapshot.strings[snapshot.nodes[i + name]].slice(0, 40)}` : kind;
    const entry = kinds.get(key) ?? { size: 0, count: 0 };
    entry.size += snapshot.nodes[i + size];
    entry.count += 1;
    kinds.set(key, entry);
    total += snapshot.nodes[i + size];
  }
  return { total, rows: [...kinds].sort((a, b) => b[1].size - a[1].size).slice(0, top) };
}

async function measure(viewer) {
  const { context, page } = await openReadyPage(browser, `${server.origin}/bench/${viewer}.html`, { width: 1000, height: 800 });
  const cdp = await context.newCDPSession(page);
  const startSampling = async () => {
    await cdp.send("HeapProfiler.enable");
    await cdp.send("HeapProfiler.startSampling", { samplingInterval: interval, includeObjectsCollectedByMajorGC: collected !== "none", includeObjectsCollectedByMinorGC: collected === "both" });
  };
  // From the load: the page loads again, in the same renderer and so the same isolate, sampled.
  if (sampling && from === "load") {
    await startSampling();
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.ready === "true");
  }
  if (sampling && from === "open") await startSampling();
  if (bookByFetch) await page.evaluate(async () => window.benchViewer.open(new Uint8Array(await (await fetch("/bench/book.pdf")).arrayBuffer()), 1));
  else await page.evaluate(async (b64) => window.benchViewer.open(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)), 1), base64);
  if (sampling && from === "scroll") await startSampling();
  // The benchmark's scroll, stopped at the snapshot's frame when one is asked for.
  const scroll = await page.evaluate(async (stopAt) => {
    const scroller = window.benchViewer.scroller();
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    const first = performance.memory.usedJSHeapSize;
    let peak = first;
    let peakAt = 0;
    let frames = 0;
    let last = first;
    // The sawtooth's tops: the heap sampled just before each drop, by its time into the scroll.
    const tops = [];
    const series = [];
    const started = performance.now();
    while (scroller.scrollTop + scroller.clientHeight < scroller.scrollHeight - 2 && frames !== stopAt) {
      scroller.scrollTop += scroller.clientHeight;
      await frame();
      frames += 1;
      const heap = performance.memory.usedJSHeapSize;
      if (heap > peak) [peak, peakAt] = [heap, frames];
      series.push([Math.round(performance.now() - started), heap]);
      if (heap < last - 100_000) tops.push([Math.round(performance.now() - started), last]);
      last = heap;
    }
    const extent = { height: scroller.clientHeight, length: scroller.scrollHeight };
    return { frames, ms: Math.round(performance.now() - started), first, peak, peakAt, tops, extent, series };
  }, snapshotFrames[viewer] ?? framesAt);
  console.log(`${viewer}: ${scroll.frames} frames of ${scroll.extent.height} px (of ${scroll.extent.length}) in ${scroll.ms} ms; heap ${mb(scroll.first)} MB at the start, peak ${mb(scroll.peak)} MB at frame ${scroll.peakAt}`);
  writeFileSync(path.join(outDir, `${viewer}${bookByFetch ? ".fetch" : ""}.series.json`), JSON.stringify(scroll.series));
  console.log(`  tops before each drop (ms: MB): ${scroll.tops.map(([ms, heap]) => `${ms}: ${mb(heap)}`).join(", ")}`);
  if (sampling) {
    // What is still held: a full collection first, so that the dead are not counted.
    if (collected === "none") await cdp.send("HeapProfiler.collectGarbage");
    const { profile } = await cdp.send("HeapProfiler.stopSampling");
    const file = path.join(outDir, `${viewer}${bookByFetch ? ".fetch" : ""}.${from}.${collected}.heapprofile`);
    writeFileSync(file, JSON.stringify(profile));
    const { total, rows } = bySite(profile);
    const what = { both: "all allocations", major: "outliving the young generation", none: "still held at the end" }[collected];
    console.log(`  sampled ${mb(total)} MB (${what}, from the ${from}), ${file}`);
    for (const [site, size] of rows) console.log(`  ${kb(size)}  ${site}`);
  }
  if (snapshotFrames[viewer]) {
    const used = (await cdp.send("Runtime.getHeapUsage")).usedSize;
    const chunks = [];
    cdp.on("HeapProfiler.addHeapSnapshotChunk", ({ chunk }) => chunks.push(chunk));
    await cdp.send("HeapProfiler.takeHeapSnapshot", { reportProgress: false });
    const text = chunks.join("");
    const file = path.join(outDir, `${viewer}${bookByFetch ? ".fetch" : ""}.frame${snapshotFrames[viewer]}.heapsnapshot`);
    writeFileSync(file, text);
    const { total, rows } = byKind(JSON.parse(text));
    console.log(`  in use before the snapshot ${mb(used)} MB; reachable ${mb(total)} MB, so ${mb(used - total)} MB were garbage; ${file}`);
    for (const [kind, { size, count }] of rows) console.log(`  ${kb(size)} ${String(count).padStart(7)}  ${kind}`);
  }
  await context.close();
}

try {
  for (const viewer of viewers) await measure(viewer);
} finally {
  await browser.close();
  await server.close();
}
