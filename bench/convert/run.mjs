// Runs the conversion benchmark in Debian's Chromium: builds bench.ts with the web toolchain,
// serves it on the loopback address, and prints each book's median time against its target.
// Usage (from the repository root, after `npm ci` in web/): node bench/convert/run.mjs [--save]
import { readFile, writeFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { measuredOn, runBenchPage, saving } from "../lib/harness.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const baselinePath = join(here, "baseline.json");
const baseline = JSON.parse(await readFile(baselinePath, "utf8"));

await runBenchPage({ dir: here, packages: ["jszip"], logConsole: true }, async (results, browser) => {
  let failed = false;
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
  if (saving) {
    for (const r of results) baseline.books[r.name] = { ...baseline.books[r.name], medianMs: r.medianMs, pages: r.pages };
    baseline.measuredOn = measuredOn(browser);
    await writeFile(baselinePath, JSON.stringify(baseline, null, 2) + "\n");
  }
  return failed;
});
