// Benchmark page: converts a plain-text book and shows it in the reader view in continuous mode with
// the search bar open; reports when the first page is shown, then turns pages and scrolls while a
// query marks every page that is mounted.
import "../../../web/core/theme/styles/index.css";
import { translator } from "../../../web/core/i18n/i18n";
import { loadDocument } from "../../../web/library/conversion/loadDocument";
import { mountReader } from "../../lib/mountReader";

const frame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));

async function until(check: () => boolean) {
  while (!check()) await frame();
}

const bench = {
  /** Milliseconds from the book's bytes to its first page painted, and the part spent converting. */
  async open(bytes: Uint8Array) {
    await translator.changeLanguage("en");
    const started = performance.now();
    const loaded = await loadDocument("txt", bytes);
    const converted = performance.now() - started;
    mountReader({ size: bytes.length, pageCount: loaded.pages.length, page: 1, pdf: null, textPages: loaded.pages, outline: loaded.outline, showSearch: true });
    await until(() => document.querySelector('.text-page[data-page="1"]') !== null);
    await frame();
    return { pages: loaded.pages.length, convertMs: converted, firstPageMs: performance.now() - started };
  },

  /** Types a query into the search bar and waits until its marks are on the pages. */
  async search(query: string) {
    const field = document.querySelector<HTMLInputElement>(".search-field")!;
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(field, query);
    field.dispatchEvent(new Event("input", { bubbles: true }));
    await until(() => (CSS.highlights.get("varek-search")?.size ?? 0) > 0);
  },

  /** Goes to each page in turn; per page change the time until it is shown, and what is mounted. */
  async turnPages(targets: number[]) {
    const times: number[] = [];
    let mostMounted = 0;
    let mostMarks = 0;
    for (const target of targets) {
      const started = performance.now();
      window.dispatchEvent(new CustomEvent("reader:page", { detail: target }));
      await until(() => document.querySelector(`.text-page[data-page="${target}"]`) !== null);
      await frame();
      times.push(performance.now() - started);
      mostMounted = Math.max(mostMounted, document.querySelectorAll(".text-page").length);
      mostMarks = Math.max(mostMarks, CSS.highlights.get("varek-search")?.size ?? 0);
    }
    return { times, mostMounted, mostMarks };
  },

  /** Scrolls by `step` px a frame for `frames` frames; the longest and the mean frame. */
  async scroll(frames: number, step: number) {
    const viewport = document.querySelector<HTMLElement>(".pdf-viewport")!;
    let last = await frame();
    let longest = 0;
    let total = 0;
    let mostMounted = 0;
    for (let i = 0; i < frames; i++) {
      viewport.scrollTop += step;
      const now = await frame();
      longest = Math.max(longest, now - last);
      total += now - last;
      last = now;
      mostMounted = Math.max(mostMounted, document.querySelectorAll(".text-page").length);
    }
    return { longestFrameMs: longest, meanFrameMs: total / frames, mostMounted };
  },
};

declare global {
  interface Window {
    textBench?: typeof bench;
  }
}
window.textBench = bench;
document.body.dataset.ready = "true";
