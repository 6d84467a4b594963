// Browser end-to-end runner: builds the test pages, serves web/dist with the host's page policy on a
// loopback port, drives Debian's Chromium through playwright-core and runs every e2e/*.e2e.mjs file.
// Usage (from web/): node e2e/run.mjs [--counts FILE] [--filter TEXT]
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { chromium } from "playwright-core";
import { launchChromium } from "./lib/chromium.mjs";
import { collect, withTimeout } from "./lib/harness.mjs";
import { startServer } from "./lib/server.mjs";

const e2eDir = path.dirname(fileURLToPath(import.meta.url));
const webDir = path.dirname(e2eDir);
const distDir = path.join(webDir, "dist");
const pagesDir = path.join(e2eDir, "pages");
const pagesOutDir = path.join(e2eDir, "dist");
const wholeRunLimit = 15 * 60_000;

function option(name) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : undefined;
}
const countsFile = option("--counts");
const filter = option("--filter");

function writeCounts(passed, failed) {
  if (countsFile) writeFileSync(countsFile, `${passed} ${failed}\n`);
}

function run(command, args, cwd, ms) {
  return withTimeout(
    new Promise((resolve, reject) => {
      const child = spawn(command, args, { cwd, stdio: "inherit" });
      child.on("error", reject);
      child.on("exit", (code) => (code === 0 ? resolve() : reject(new Error(`${command} ${args.join(" ")} exited with ${code}`))));
    }),
    ms,
    `${command} ${args.join(" ")}`,
  );
}

/** The built interface, built now when it is missing. */
async function ensureDist() {
  if (existsSync(path.join(distDir, "index.html"))) return;
  console.log("web/dist is missing: building it");
  await run(path.join(webDir, "node_modules", ".bin", "vite"), ["build"], webDir, 300_000);
}

/** The harness's own pages (e2e/pages/*.html), built to e2e/dist and served under /e2e/. */
async function buildTestPages() {
  const { build } = await import("vite");
  const input = readdirSync(pagesDir)
    .filter((name) => name.endsWith(".html"))
    .map((name) => path.join(pagesDir, name));
  await withTimeout(
    build({
      configFile: false,
      root: pagesDir,
      base: "/e2e/",
      logLevel: "warn",
      publicDir: false,
      build: { outDir: pagesOutDir, emptyOutDir: true, target: "es2022", rollupOptions: { input } },
    }),
    180_000,
    "building the test pages",
  );
}

/** Runs one test in a fresh context; page errors and policy violations fail it too. */
async function runTest(browser, server, entry) {
  const context = await browser.newContext();
  context.setDefaultTimeout(15_000);
  context.setDefaultNavigationTimeout(20_000);
  const problems = [];
  const consoleMessages = [];
  const workers = [];
  await context.exposeBinding("__e2eViolation", (_source, text) => problems.push(`policy violation: ${text}`));
  await context.addInitScript(() => {
    document.addEventListener("securitypolicyviolation", (e) => {
      window.__e2eViolation(`${e.effectiveDirective} blocked ${e.blockedURI}`);
    });
  });
  const page = await context.newPage();
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("console", (message) => {
    const text = message.text();
    consoleMessages.push({ type: message.type(), text });
    if (/Content Security Policy/i.test(text)) problems.push(`policy violation: ${text}`);
  });
  page.on("worker", (worker) => {
    workers.push(worker.url());
    worker.on("console", (message) => consoleMessages.push({ type: message.type(), text: message.text() }));
  });
  const firstRequest = server.requests.length;
  const served = () => server.requests.slice(firstRequest);
  const open = async (pathname) => {
    const response = await page.goto(server.origin + pathname, { waitUntil: "load" });
    if (!response?.ok()) throw new Error(`${pathname}: HTTP ${response?.status()}`);
    return response;
  };
  try {
    await withTimeout(
      entry.fn({ page, context, origin: server.origin, open, served, consoleMessages, workers, webDir }),
      entry.timeout,
      "test",
    );
    if (problems.length) throw new Error(problems.join("\n"));
  } finally {
    await withTimeout(context.close(), 10_000, "closing the browser context").catch(() => {});
  }
}

async function main() {
  const results = [];
  let server;
  let browser;
  const profile = mkdtempSync(path.join(tmpdir(), "varek-e2e-"));
  try {
    await ensureDist();
    await buildTestPages();
    server = await startServer({ "/": distDir, "/e2e/": pagesOutDir });
    // A persistent context would share storage between tests; launch() starts from an empty profile
    // of its own, and each test gets a fresh context on top of it.
    browser = await withTimeout(
      launchChromium(chromium, {
        env: { ...process.env, XDG_CONFIG_HOME: profile, XDG_CACHE_HOME: profile },
        timeout: 30_000,
      }),
      40_000,
      "starting Chromium",
    );

    const files = readdirSync(e2eDir)
      .filter((name) => name.endsWith(".e2e.mjs"))
      .sort();
    for (const file of files) {
      let tests;
      try {
        tests = await collect(file, () => import(pathToFileURL(path.join(e2eDir, file)).href));
      } catch (error) {
        results.push(false);
        console.log(`  FAIL  ${file}: could not be loaded\n${String(error?.stack ?? error).replace(/^/gm, "        ")}`);
        continue;
      }
      for (const entry of tests) {
        const label = `${file.replace(/\.e2e\.mjs$/, "")} › ${entry.name}`;
        if (filter && !label.includes(filter)) continue;
        const started = Date.now();
        try {
          await runTest(browser, server, entry);
          results.push(true);
          console.log(`  ok    ${label} (${Date.now() - started} ms)`);
        } catch (error) {
          results.push(false);
          console.log(`  FAIL  ${label} (${Date.now() - started} ms)`);
          console.log(String(error?.stack ?? error).replace(/^/gm, "        "));
        }
      }
    }
  } catch (error) {
    results.push(false);
    console.log(`  FAIL  set-up: ${error?.stack ?? error}`);
  } finally {
    await browser?.close().catch(() => {});
    await server?.close();
    rmSync(profile, { recursive: true, force: true });
  }
  const passed = results.filter(Boolean).length;
  const failed = results.length - passed;
  console.log(`${passed} passed, ${failed} failed`);
  writeCounts(passed, failed);
  return failed === 0;
}

const watchdog = setTimeout(() => {
  console.log(`  FAIL  the whole run took longer than ${wholeRunLimit / 60_000} minutes`);
  console.log("0 passed, 1 failed");
  writeCounts(0, 1);
  process.exit(1);
}, wholeRunLimit);

main().then((ok) => {
  clearTimeout(watchdog);
  process.exit(ok ? 0 : 1);
});
