// Runs the designer benchmark in Debian's Chromium: builds bench.tsx with the web toolchain, serves
// it with the built card fonts and prints the draw times of a full card and the draws queued while
// typing. Usage (from the repository root, after `npm ci` and `vite build` in web/):
//   node bench/designer/run.mjs [--save]
import { existsSync } from "node:fs";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const web = join(here, "..", "..", "web");
const require = createRequire(join(web, "package.json"));
const { build } = await import(require.resolve("vite"));
const { chromium } = require("playwright-core");
const { startServer } = await import(pathToFileURL(join(web, "e2e", "lib", "server.mjs")).href);
const { launchChromium } = await import(pathToFileURL(join(web, "e2e", "lib", "chromium.mjs")).href);

const fonts = join(web, "dist", "fonts");
if (!existsSync(join(fonts, "ukij", "ukij-tuz.woff2"))) {
  console.error("web/dist has no card fonts: run `npx vite build` in web/ first");
  process.exit(2);
}
const baselinePath = join(here, "baseline.json");
const baseline = existsSync(baselinePath) ? JSON.parse(await readFile(baselinePath, "utf8")) : {};
const drawTargetMs = 50;

const outDir = await mkdtemp(join(tmpdir(), "designer-bench-"));
const alias = Object.fromEntries(["react", "react-dom"].map((name) => [name, join(web, "node_modules", name)]));
await build({
  root: here,
  logLevel: "error",
  configFile: false,
  resolve: { alias },
  build: { outDir, emptyOutDir: true, target: "es2022" },
});

const server = await startServer({ "/fonts/": fonts, "/": outDir });
const browser = await launchChromium(chromium);
let failed = false;
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 950 } });
  page.on("pageerror", (e) => console.error("page error:", e.message));
  await page.goto(`${server.origin}/index.html`);
  const result = await page.evaluate(() => window.benchResult, undefined, { timeout: 300_000 });
  console.log("card (1080 × 1350), ms                     new canvas: median   p95   max   preview canvas: median   p95   max");
  const figures = (f) => [f.medianMs, f.p95Ms, f.maxMs].map((v) => v.toFixed(1).padStart(6)).join("");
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
  if (process.argv.includes("--save")) {
    const saved = { measuredOn: `${new Date().toISOString().slice(0, 10)}, Chromium ${browser.version()}`, ...result };
    await writeFile(baselinePath, JSON.stringify(saved, null, 2) + "\n");
  }
} finally {
  await browser.close();
  await server.close();
  await rm(outDir, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
