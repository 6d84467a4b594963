// Runs the library search benchmark in Debian's Chromium: builds bench.tsx with the web toolchain,
// serves it on the loopback address and prints the time per keystroke against one frame.
// Usage (from the repository root, after `npm ci` in web/): node bench/library/run.mjs [--save]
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

const baselinePath = join(here, "baseline.json");
const baseline = JSON.parse(await readFile(baselinePath, "utf8"));
const frameMs = 1000 / 60;

const outDir = await mkdtemp(join(tmpdir(), "library-bench-"));
// The page sits outside web/, so React is found through web/'s packages.
const alias = Object.fromEntries(["react", "react-dom"].map((name) => [name, join(web, "node_modules", name)]));
await build({
  root: here,
  logLevel: "error",
  configFile: false,
  resolve: { alias },
  build: { outDir, emptyOutDir: true, target: "es2022" },
});

const server = await startServer({ "/": outDir });

const browser = await launchChromium(chromium);
let failed = false;
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  page.on("pageerror", (e) => console.error("page error:", e.message));
  await page.goto(`${server.origin}/index.html`);
  const result = await page.evaluate(() => window.benchResult, undefined, { timeout: 300_000 });
  const row = (label, n, work, toFrame) =>
    `${label.padEnd(12)} ${String(n).padStart(5)}  ${[work.medianMs, work.p95Ms, work.maxMs].map((v) => v.toFixed(2).padStart(6)).join(" ")}` +
    `   ${[toFrame.medianMs, toFrame.p95Ms, toFrame.maxMs].map((v) => v.toFixed(1).padStart(6)).join(" ")}`;
  console.log(`${result.books} books, ${result.cardsInPage} cards in the page; first keystroke ${result.firstKeystrokeMs} ms`);
  console.log("query         keys  work ms: median   p95    max   to next frame: median p95 max");
  for (const q of result.queries) console.log(row(q.query, q.keystrokes, q.work, q.toFrame));
  console.log(row("all", result.all.keystrokes, result.all.work, result.all.toFrame));
  const over = result.all.work.p95Ms > frameMs;
  failed = over;
  console.log(`target: p95 work per keystroke under one frame (${frameMs.toFixed(1)} ms)${over ? "  OVER TARGET" : ": met"}`);
  if (baseline.all) console.log(`baseline: median ${baseline.all.work.medianMs} ms, p95 ${baseline.all.work.p95Ms} ms (${baseline.measuredOn})`);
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
