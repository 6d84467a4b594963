// Runs the statistics dialog benchmark in Debian's Chromium: builds bench.tsx with the web toolchain,
// serves it on the loopback address with the interface font, records a trace and prints the
// processor time of each opening of the dialog (and of a redraw after a reading tick) against one
// frame. Processor time, read from the trace, does not grow when other programs share the machine;
// wall-clock times are printed beside it.
// Usage (from the repository root, after `npm ci` in web/): node bench/statistics/run.mjs [--save]
import { copyFile, mkdir, readFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { runBenchPage, saveBaseline, saving } from "../lib/harness.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const baselinePath = join(here, "baseline.json");
const baseline = JSON.parse(await readFile(baselinePath, "utf8").catch(() => "{}"));
const budgetMs = 16;

/** Per marked task: its processor time, and the part of it spent on style and layout. */
function markedTasks(events, prefix) {
  const stamps = events.filter((e) => e.name === "TimeStamp" && e.args?.data?.message?.startsWith(prefix));
  return stamps.map((stamp) => {
    const onThread = events.filter((e) => e.ph === "X" && e.pid === stamp.pid && e.tid === stamp.tid);
    const task = onThread.find((e) => e.name === "RunTask" && e.ts <= stamp.ts && stamp.ts <= e.ts + e.dur);
    if (!task?.tdur) throw new Error(`no task around ${stamp.args.data.message}`);
    const inside = onThread.filter((e) => e.ts >= task.ts && e.ts + e.dur <= task.ts + task.dur);
    const styleAndLayout = inside.filter((e) => e.name === "Layout" || e.name === "UpdateLayoutTree").reduce((sum, e) => sum + (e.tdur ?? 0), 0);
    return { label: stamp.args.data.message, cpuMs: task.tdur / 1000, layoutMs: styleAndLayout / 1000 };
  });
}

const summary = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const round = (v) => Math.round(v * 100) / 100;
  return { minMs: round(sorted[0]), medianMs: round(at(0.5)), p95Ms: round(at(0.95)), maxMs: round(sorted[sorted.length - 1]) };
};

const page = {
  dir: here,
  // The page sits outside web/, so its packages are found through web/'s.
  packages: ["react", "react-dom", "zustand", "i18next", "react-i18next", "lucide-react"],
  viewport: { width: 1280, height: 900 },
  // The interface font, as the application ships it: without it every Uyghur text would fall back
  // through the system's fonts, and the layout measured would not be the application's.
  prepare: async (outDir) => {
    await mkdir(join(outDir, "fonts"));
    await copyFile("/usr/share/fonts/truetype/fonts-ukij-uyghur/UKIJEkran.ttf", join(outDir, "fonts", "ukij-ekran.ttf"));
  },
  record: async (tab, run) => {
    const cdp = await tab.context().newCDPSession(tab);
    const events = [];
    cdp.on("Tracing.dataCollected", (message) => events.push(...message.value));
    const traced = new Promise((resolve) => cdp.once("Tracing.tracingComplete", resolve));
    await cdp.send("Tracing.start", { categories: "devtools.timeline,disabled-by-default-devtools.timeline", transferMode: "ReportEvents" });
    const result = await run();
    await cdp.send("Tracing.end");
    await traced;
    return { run: result, events };
  },
};

await runBenchPage(page, async ({ run, events }, browser) => {
  const [first, ...openings] = markedTasks(events, "varek-open-");
  const ticks = markedTasks(events, "varek-tick-");
  const script = (tasks) => tasks.map((t) => t.cpuMs - t.layoutMs);
  const result = {
    days: run.days,
    pageVisits: run.pageVisits,
    books: run.books,
    cells: run.cells,
    firstOpening: { cpuMs: Math.round(first.cpuMs * 100) / 100, wallMs: Math.round(run.wallMs[0] * 100) / 100 },
    open: {
      openings: openings.length,
      script: summary(script(openings)),
      styleAndLayout: summary(openings.map((t) => t.layoutMs)),
      cpu: summary(openings.map((t) => t.cpuMs)),
      wall: summary(run.wallMs.slice(1)),
    },
    tick: { ticks: ticks.length, script: summary(script(ticks)), cpu: summary(ticks.map((t) => t.cpuMs)), wall: summary(run.tickWallMs) },
  };
  const figures = (f) => [f.minMs, f.medianMs, f.p95Ms, f.maxMs].map((v) => v.toFixed(2).padStart(7)).join(" ");
  console.log(`${result.days} days, ${result.pageVisits} page visits, ${result.books} books, ${result.cells} map cells`);
  console.log(`first opening (code compiled, formatters made): ${result.firstOpening.cpuMs} ms of processor time`);
  console.log(`                              min  median     p95     max`);
  console.log(`opening: script          ${figures(result.open.script)}   (${result.open.openings} openings)`);
  console.log(`         style, layout   ${figures(result.open.styleAndLayout)}`);
  console.log(`         processor       ${figures(result.open.cpu)}`);
  console.log(`         wall clock      ${figures(result.open.wall)}`);
  console.log(`tick:    script          ${figures(result.tick.script)}   (${result.tick.ticks} ticks)`);
  console.log(`         processor       ${figures(result.tick.cpu)}`);
  console.log(`         wall clock      ${figures(result.tick.wall)}`);
  const over = result.open.script.p95Ms > budgetMs;
  console.log(`target: p95 script of an opening under ${budgetMs} ms${over ? "  OVER TARGET" : ": met"}`);
  if (baseline.open) console.log(`baseline: script median ${baseline.open.script.medianMs} ms, p95 ${baseline.open.script.p95Ms} ms (${baseline.measuredOn})`);
  if (saving) await saveBaseline(baselinePath, browser, result);
  return over;
});
