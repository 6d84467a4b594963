// Runs the library search benchmark in Debian's Chromium: builds bench.tsx with the web toolchain,
// serves it on the loopback address and prints the time per keystroke against one frame.
// Usage (from the repository root, after `npm ci` in web/): node bench/library/run.mjs [--save]
import { readFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { runBenchPage, saveBaseline, saving } from "../lib/harness.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const baselinePath = join(here, "baseline.json");
const baseline = JSON.parse(await readFile(baselinePath, "utf8"));
const frameMs = 1000 / 60;

const row = (label, n, work, toFrame) =>
  `${label.padEnd(12)} ${String(n).padStart(5)}  ${[work.medianMs, work.p95Ms, work.maxMs].map((v) => v.toFixed(2).padStart(6)).join(" ")}` +
  `   ${[toFrame.medianMs, toFrame.p95Ms, toFrame.maxMs].map((v) => v.toFixed(1).padStart(6)).join(" ")}`;

await runBenchPage({ dir: here, packages: ["react", "react-dom"], viewport: { width: 1280, height: 900 } }, async (result, browser) => {
  console.log(`${result.books} books, ${result.cardsInPage} cards in the page; first keystroke ${result.firstKeystrokeMs} ms`);
  console.log("query         keys  work ms: median   p95    max   to next frame: median p95 max");
  for (const q of result.queries) console.log(row(q.query, q.keystrokes, q.work, q.toFrame));
  console.log(row("all", result.all.keystrokes, result.all.work, result.all.toFrame));
  for (const [kind, work] of Object.entries(result.progress)) {
    console.log(`reading, position step (${kind}): work median ${work.medianMs} ms, p95 ${work.p95Ms} ms, max ${work.maxMs} ms`);
  }
  const over = result.all.work.p95Ms > frameMs;
  console.log(`target: p95 work per keystroke under one frame (${frameMs.toFixed(1)} ms)${over ? "  OVER TARGET" : ": met"}`);
  if (baseline.all) console.log(`baseline: median ${baseline.all.work.medianMs} ms, p95 ${baseline.all.work.p95Ms} ms (${baseline.measuredOn})`);
  if (saving) await saveBaseline(baselinePath, browser, result);
  return over;
});
