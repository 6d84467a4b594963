// Runs the designer benchmark in Debian's Chromium: builds bench.tsx with the web toolchain, serves
// it with the built card fonts and prints the draw times of a full card and the draws queued while
// typing. Usage (from the repository root, after `npm ci` and `vite build` in web/):
//   node bench/designer/run.mjs [--save]
import { existsSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { runBenchPage, saveBaseline, saving, webDir } from "../lib/harness.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const fonts = join(webDir, "dist", "fonts");
if (!existsSync(join(fonts, "ukij", "ukij-tuz.woff2"))) {
  console.error("web/dist has no card fonts: run `npx vite build` in web/ first");
  process.exit(2);
}
const baselinePath = join(here, "baseline.json");
const baseline = existsSync(baselinePath) ? JSON.parse(await readFile(baselinePath, "utf8")) : {};
const drawTargetMs = 50;

const figures = (f) => [f.medianMs, f.p95Ms, f.maxMs].map((v) => v.toFixed(1).padStart(6)).join("");

const page = { dir: here, packages: ["react", "react-dom"], serve: { "/fonts/": fonts }, viewport: { width: 1400, height: 950 } };
await runBenchPage(page, async (result, browser) => {
  let failed = false;
  console.log("card (1080 × 1350), ms                     new canvas: median   p95   max   preview canvas: median   p95   max");
  for (const c of result.cards) {
    console.log(`${c.card.padEnd(40)} ${figures(c.newCanvas).padStart(30)} ${figures(c.previewCanvas).padStart(34)}`);
    // The target is the designer's own draw: its preview reuses the canvas it no longer shows.
    if (c.previewCanvas.p95Ms >= drawTargetMs) failed = true;
  }
  console.log("typing: interval  keys  draws while typing  draws after the pause  keystroke median p95 (ms)");
  for (const r of result.typing) {
    console.log(`        ${String(r.intervalMs).padStart(5)} ms ${String(r.keystrokes).padStart(5)} ${String(r.drawsWhileTyping).padStart(19)} ${String(r.drawsAfterPause).padStart(22)}   ${r.keystroke.medianMs.toFixed(2)} ${r.keystroke.p95Ms.toFixed(2)}`);
    if (r.drawsWhileTyping > 0 || r.drawsAfterPause !== 1) failed = true;
  }
  console.log(`targets: p95 preview draw under ${drawTargetMs} ms; typing queues at most one draw${failed ? "  NOT MET" : ": met"}`);
  if (baseline.cards) {
    console.log(`baseline (${baseline.measuredOn}): ${baseline.cards.map((c) => `${c.card}: preview p95 ${c.previewCanvas.p95Ms} ms`).join("; ")}`);
  }
  if (saving) await saveBaseline(baselinePath, browser, result);
  return failed;
});
