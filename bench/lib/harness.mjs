// What the browser benchmarks share: web/'s packages and end-to-end helpers, their few options,
// the build of a page kept outside web/, and the run of a page that measures itself.
import { existsSync } from "node:fs";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

export const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../web");
const requireFromWeb = createRequire(path.join(webDir, "package.json"));
export const { chromium } = requireFromWeb("playwright-core");
const { build } = await import(pathToFileURL(requireFromWeb.resolve("vite")).href);

/** Imports a module of web/ by its path below web/. */
export const fromWeb = (relativePath) => import(pathToFileURL(path.join(webDir, relativePath)).href);
export const { startServer } = await fromWeb("e2e/lib/server.mjs");
export const { launchChromium } = await fromWeb("e2e/lib/chromium.mjs");

/** The number after `name` on the command line, or `fallback`. */
export function numberOption(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
}

export const saving = process.argv.includes("--save");

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** Stops with `reason` when web/ has not been built: the pages take fonts and engine data from it. */
export function requireWebDist(reason, exitCode = 1) {
  if (existsSync(path.join(webDir, "dist", "index.html"))) return;
  console.error(`web/dist is missing: run \`npx vite build\` in web/ first (${reason})`);
  process.exit(exitCode);
}

/** Resolve aliases for pages outside web/: their bare imports of these packages go to web/'s. */
export function webPackages(names) {
  if (names.length === 0) return [];
  return [{ find: new RegExp(`^(${names.join("|")})(/.*)?$`), replacement: `${webDir}/node_modules/$1$2` }];
}

/** Builds the pages under `root` (its index.html unless `inputs` are named) into `outDir`. */
export async function buildPages({ root, outDir, packages = [], inputs, base, logLevel = "warn" }) {
  await build({
    configFile: false,
    root,
    base,
    logLevel,
    publicDir: false,
    resolve: { alias: webPackages(packages) },
    build: {
      outDir,
      emptyOutDir: true,
      target: "es2022",
      ...(inputs && { rollupOptions: { input: inputs.map((name) => path.join(root, name)) } }),
    },
  });
}

/** A fresh context on `url`, once the page says it is ready; `errors` gathers its uncaught errors. */
export async function openReadyPage(browser, url, viewport) {
  const context = await browser.newContext(viewport && { viewport });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === "true");
  return { context, page, errors };
}

export const measuredOn = (browser) => `${new Date().toISOString().slice(0, 10)}, Chromium ${browser.version()}`;

/** Writes `result` as the new baseline, dated and with the browser's version. */
export async function saveBaseline(file, browser, result) {
  await writeFile(file, JSON.stringify({ measuredOn: measuredOn(browser), ...result }, null, 2) + "\n");
}

/**
 * Builds the benchmark page in `dir`, serves it (beside `serve`'s extra roots), opens it in
 * Chromium and hands `report` the result it leaves in `window.benchResult`. `prepare` adds files
 * to the built folder; `record` wraps the page's run (a trace, say). The process exits 1 when
 * `report` says a target was missed.
 */
export async function runBenchPage({ dir, packages, serve = {}, viewport, logConsole = false, prepare, record }, report) {
  const outDir = await mkdtemp(path.join(tmpdir(), `${path.basename(dir)}-bench-`));
  await buildPages({ root: dir, outDir, packages, logLevel: "error" });
  if (prepare) await prepare(outDir);
  const server = await startServer({ ...serve, "/": outDir });
  const browser = await launchChromium(chromium);
  let failed = false;
  try {
    const page = await browser.newPage(viewport && { viewport });
    page.on("pageerror", (e) => console.error("page error:", e.message));
    if (logConsole) page.on("console", (m) => console.log("page:", m.text()));
    const run = async () => {
      await page.goto(`${server.origin}/index.html`);
      return page.evaluate(() => window.benchResult, undefined, { timeout: 300_000 });
    };
    const result = record ? await record(page, run) : await run();
    failed = await report(result, browser);
  } finally {
    await browser.close();
    await server.close();
    await rm(outDir, { recursive: true, force: true });
  }
  process.exit(failed ? 1 : 0);
}
