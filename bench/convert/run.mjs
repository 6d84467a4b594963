// Runs the conversion benchmark in Debian's Chromium: builds bench.ts with the web toolchain,
// serves it on the loopback address, and prints each book's median time against its target.
// Usage (from the repository root, after `npm ci` in web/): node bench/convert/run.mjs [--save]

import { readFile, writeFile, mkdtemp, rm } from "node:fs/promises";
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

const outDir = await mkdtemp(join(tmpdir(), "convert-bench-"));
await build({ root: here, logLevel: "warn", configFile: false, build: { outDir, emptyOutDir: true, target: "es2022" } });

const server = await startServer({ "/": outDir });

const browser = await launchChromium(chromium);
let failed = false;
try {
  const page = await browser.newPage();
  page.on("pageerror", (e) => console.error("page error:", e.message));
  page.on("console", (m) => console.log("page:", m.text()));
  await page.goto(`${server.origin}/index.html`);
  const results = await page.evaluate(() => window.benchResult, undefined, { timeout: 300_000 });
  console.log("book            size      pages  median  runs (ms)        target  baseline");
  for (const r of results) {
    const entry = baseline.books[r.name] ?? {};
    const over = entry.targetMs !== undefined && r.medianMs > entry.targetMs;
    failed ||= over;
    console.log(
      `${r.name.padEnd(15)} ${(r.bytes / 1048576).toFixed(1).padStart(5)} MB ${String(r.pages).padStart(6)} ` +
        `${String(r.medianMs).padStart(6)}  ${r.runsMs.join(", ").padEnd(16)} ${String(entry.targetMs ?? "-").padStart(6)} ` +
        `${String(entry.medianMs ?? "-").padStart(9)}${over ? "  OVER TARGET" : ""}`,
    );
  }
  if (process.argv.includes("--save")) {
    for (const r of results) baseline.books[r.name] = { ...baseline.books[r.name], medianMs: r.medianMs, pages: r.pages };
    baseline.measuredOn = `${new Date().toISOString().slice(0, 10)}, Chromium ${browser.version()}`;
    await writeFile(baselinePath, JSON.stringify(baseline, null, 2) + "\n");
  }
} finally {
  await browser.close();
  await server.close();
  await rm(outDir, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
