// Types into the library panel's search field over 10,000 books, one character at a time, and times
// each keystroke: the input event with React's render and commit, then the style and layout it
// causes (forced at once), and separately the time until the next frame has been drawn.
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import "../../web/core/theme/styles/index.css";
import { translator } from "../../web/core/i18n/i18n";
import { defaultProgress, type Book } from "../../web/core/records";
import { useAppStore } from "../../web/core/store";
import { LibraryPanel } from "../../web/library/LibraryPanel";

const bookCount = 10_000;
const authors = ["Mira Stone", "Yusuf Khas Hajib", "زوردۇن سابىر", "Abdurehim Otkur", "Elif Şafak", "Ayşe Kulin"];
const tags = ["poetry", "history", "رومان", "novel", "science", "تارىخ", "essays"];
const words = ["calm", "river", "ئانا", "يۇرت", "night", "garden", "kitab", "bilim", "light", "road", "سۆز", "winter"];

let seed = 11;
function random(): number {
  seed = (seed * 1103515245 + 12345) & 0x7fffffff;
  return seed / 0x7fffffff;
}
const pick = <T,>(list: readonly T[]) => list[Math.floor(random() * list.length)];

function makeLibrary(): Book[] {
  return Array.from({ length: bookCount }, (_, i) => {
    const pageCount = 20 + Math.floor(random() * 600);
    return {
      id: `book-${i}`,
      title: `${pick(words)} ${pick(words)} ${pick(words)} ${i}`,
      author: pick(authors),
      tags: random() < 0.5 ? [pick(tags)] : [pick(tags), pick(tags)],
      hash: i.toString(16).padStart(64, "0"),
      size: 1_000_000 + i,
      pageCount,
      cover: "",
      addedAt: new Date(Date.UTC(2024, 0, 1) + i * 3_600_000).toISOString(),
      lastOpenedAt: random() < 0.3 ? new Date(Date.UTC(2025, 0, 1) + i * 60_000).toISOString() : "",
      favorite: random() < 0.1,
      progress: { ...defaultProgress, page: 1 + Math.floor(random() * pageCount) },
      bookmarks: [],
      annotations: [],
      ...(random() < 0.3 ? { status: pick(["reading", "finished"] as const) } : {}),
    };
  });
}

const nextFrame = () =>
  new Promise<void>((resolve) => {
    // After the frame's rendering steps: a task queued from the frame callback runs once it is drawn.
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(null);
    });
  });

// React listens for the value setter of the element's prototype, as a person's typing sets it.
const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;

async function typeKeys(input: HTMLInputElement, list: HTMLElement, texts: string[]) {
  const workMs: number[] = [];
  const frameMs: number[] = [];
  for (const text of texts) {
    await nextFrame();
    const start = performance.now();
    setValue.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
    // Style and layout of what the keystroke changed.
    void list.getBoundingClientRect().height;
    void (list.querySelector(".book-card") as HTMLElement | null)?.offsetHeight;
    workMs.push(performance.now() - start);
    await nextFrame();
    frameMs.push(performance.now() - start);
  }
  return { workMs, frameMs };
}

// Reading stores the open book's position at every scroll step while the panel stays beside the
// book: a step inside a page (offset only) and a step onto another page, each with its render,
// commit and layout.
async function progressSteps(list: HTMLElement, id: string) {
  const result: Record<string, ReturnType<typeof stats>> = {};
  for (const kind of ["offset", "page"] as const) {
    const workMs: number[] = [];
    for (let i = 0; i < 200; i++) {
      await nextFrame();
      const start = performance.now();
      const patch = kind === "offset" ? { page: 5, offset: 0.01 + (i % 50) / 100 } : { page: 6 + (i % 300), offset: 0 };
      flushSync(() => useAppStore.getState().setProgress(id, patch));
      void list.getBoundingClientRect().height;
      workMs.push(performance.now() - start);
    }
    result[kind] = stats(workMs);
  }
  return result;
}

function keystrokes(query: string): string[] {
  const texts: string[] = [];
  for (let i = 1; i <= query.length; i++) texts.push(query.slice(0, i));
  for (let i = query.length - 1; i >= 0; i--) texts.push(query.slice(0, i));
  return texts;
}

const stats = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const round = (v: number) => Math.round(v * 100) / 100;
  return { medianMs: round(at(0.5)), p95Ms: round(at(0.95)), maxMs: round(sorted[sorted.length - 1]) };
};

async function run() {
  await translator.changeLanguage("en");
  const books = makeLibrary();
  // The open book is long enough for every page step to be a change.
  books[42] = { ...books[42], pageCount: 1000 };
  flushSync(() => useAppStore.setState({ ready: true, books, activeId: books[42].id }));
  const root = document.getElementById("root")!;
  // The shell's workspace: a row as high as the window below the header, the panel at its start.
  root.className = "workspace";
  root.style.blockSize = "800px";
  flushSync(() => createRoot(root).render(<LibraryPanel onAdd={() => {}} onEdit={() => {}} onOpen={() => {}} onAddShelf={() => {}} onHide={() => {}} />));
  await nextFrame();
  const input = document.querySelector<HTMLInputElement>(".library-search input")!;
  const list = document.querySelector<HTMLElement>(".book-list")!;

  // The first keystroke also builds every book's search text once; it is reported on its own.
  const first = await typeKeys(input, list, ["m"]);
  await typeKeys(input, list, [""]);
  const queries = ["mira stone", "garden 12", "ئانا يۇرت", "poetry", "zzz"];
  const results = [];
  const all = { workMs: [] as number[], frameMs: [] as number[] };
  for (const query of queries) {
    const rounds = { workMs: [] as number[], frameMs: [] as number[] };
    for (let round = 0; round < 3; round++) {
      const r = await typeKeys(input, list, keystrokes(query));
      rounds.workMs.push(...r.workMs);
      rounds.frameMs.push(...r.frameMs);
    }
    all.workMs.push(...rounds.workMs);
    all.frameMs.push(...rounds.frameMs);
    results.push({ query, keystrokes: rounds.workMs.length, work: stats(rounds.workMs), toFrame: stats(rounds.frameMs) });
  }
  // With the search field empty again, as while reading.
  await typeKeys(input, list, [""]);
  const progress = await progressSteps(list, books[42].id);
  return {
    books: bookCount,
    progress,
    cardsInPage: document.querySelectorAll(".book-card").length,
    firstKeystrokeMs: Math.round(first.workMs[0] * 100) / 100,
    queries: results,
    all: { keystrokes: all.workMs.length, work: stats(all.workMs), toFrame: stats(all.frameMs) },
  };
}

declare global {
  interface Window {
    benchResult?: Promise<unknown>;
  }
}
window.benchResult = run();
