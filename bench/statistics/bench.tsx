// Opens the statistics dialog over ten years of daily statistics, again and again, and redraws it
// after reading ticks. Each opening and each tick runs as a task of its own, marked with a time
// stamp, so run.mjs can read the task's processor time from the browser's trace; the wall-clock
// times measured here are reported beside it.
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import "../../web/core/theme/styles/index.css";
import { dayKey } from "../../web/core/ids";
import { translator } from "../../web/core/i18n/i18n";
import { defaultPreferences, defaultProgress, type Book, type Stats } from "../../web/core/records";
import { useAppStore } from "../../web/core/store";
import { StatisticsDialog } from "../../web/habits/statistics/StatisticsDialog";

const years = 10;
const bookCount = 300;
const openings = 40;
const ticks = 20;

let seed = 7;
function random(): number {
  seed = (seed * 1103515245 + 12345) & 0x7fffffff;
  return seed / 0x7fffffff;
}

function makeBooks(): Book[] {
  return Array.from({ length: bookCount }, (_, i) => ({
    id: crypto.randomUUID(),
    title: `كىتاب ${i}`,
    author: "",
    tags: [],
    hash: i.toString(16).padStart(64, "0"),
    size: 1_000_000,
    pageCount: 300,
    cover: "",
    addedAt: "2016-01-01T00:00:00.000Z",
    lastOpenedAt: new Date(Date.UTC(2016, 0, 1) + i * 86_400_000 * 12).toISOString(),
    favorite: false,
    progress: { ...defaultProgress, page: 1 + Math.floor(random() * 299) },
    bookmarks: [],
    annotations: [],
    status: i % 3 === 0 ? "finished" : i % 3 === 1 ? "reading" : "want",
    ...(i % 3 === 0 ? { finishedAt: new Date(Date.UTC(2016, 0, 1) + i * 86_400_000 * 12).toISOString() } : {}),
  }));
}

/** One entry for every day of ten years: up to an hour and a half, 20 to 60 page visits of two books. */
function makeStats(books: Book[]): Stats {
  const stats: Stats = {};
  const today = new Date();
  for (let i = years * 365 - 1; i >= 0; i--) {
    const date = new Date(today.getFullYear(), today.getMonth(), today.getDate() - i);
    const a = books[Math.floor(random() * bookCount)].id;
    const b = books[Math.floor(random() * bookCount)].id;
    const visits = 20 + Math.floor(random() * 40);
    const seconds = Math.round(random() * 1080) * 5;
    const pages = Array.from({ length: visits }, (_, p) => `${p % 2 ? a : b}:${p + 1}`);
    stats[dayKey(date)] = { seconds, pages, books: { [a]: seconds / 2, [b]: seconds / 2 } };
  }
  return stats;
}

const nextFrame = () =>
  new Promise<void>((resolve) => {
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(null);
    });
  });

/** Runs `work` as a task of its own, marked for the trace; resolves with its wall-clock time. */
const markedTask = (label: string, work: () => void) =>
  new Promise<number>((resolve) => {
    setTimeout(() => {
      console.timeStamp(label);
      const start = performance.now();
      work();
      resolve(performance.now() - start);
    }, 0);
  });

const forceLayout = () => {
  void document.querySelector("dialog")!.getBoundingClientRect().height;
  void document.querySelector(".heatmap-grid > span:last-child")!.getBoundingClientRect().left;
};

async function run() {
  await translator.changeLanguage("ug");
  const books = makeBooks();
  const stats = makeStats(books);
  useAppStore.setState({ ready: true, books, stats, preferences: { ...defaultPreferences, yearGoal: 24 } });
  const root = createRoot(document.getElementById("root")!);
  const wallMs: number[] = [];
  const tickWallMs: number[] = [];
  for (let i = 0; i <= openings; i++) {
    await nextFrame();
    // The opening: React's render and commit with the dialog's effects, and the style and layout.
    wallMs.push(await markedTask(`varek-open-${i}`, () => {
      flushSync(() => root.render(<StatisticsDialog onClose={() => {}} onSummary={() => {}} />));
      forceLayout();
    }));
    await nextFrame();
    if (i === 0) await document.fonts.ready;
    if (i < openings) flushSync(() => root.render(null));
  }
  for (let i = 0; i < ticks; i++) {
    await nextFrame();
    tickWallMs.push(await markedTask(`varek-tick-${i}`, () => {
      flushSync(() => useAppStore.getState().tick(5));
      forceLayout();
    }));
  }
  return {
    days: Object.keys(stats).length,
    pageVisits: Object.values(stats).reduce((sum, day) => sum + day.pages.length, 0),
    books: bookCount,
    cells: document.querySelectorAll(".heatmap-grid > span").length,
    wallMs,
    tickWallMs,
  };
}

declare global {
  interface Window {
    benchResult?: Promise<unknown>;
  }
}
window.benchResult = run();
