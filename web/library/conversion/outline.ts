// The contents outline and the title of a converted document, taken from its headings.

import type { OutlineEntry } from "./documentTypes";
import type { Slicer } from "./slices";

export const outlineLimit = 400;
export const titleLimit = 160;

function parseHtml(html: string): Document {
  return new DOMParser().parseFromString(html, "text/html");
}

// A page without this text holds no h1 to h3; most pages have none, and parsing is the cost.
const headingTag = /<h[1-3]/i;

// The entries of one page, added until the outline is full.
function addPageHeadings(entries: OutlineEntry[], html: string, page: number): void {
  if (!headingTag.test(html)) return;
  for (const heading of Array.from(parseHtml(html).querySelectorAll("h1, h2, h3"))) {
    const title = (heading.textContent ?? "").replace(/\s+/g, " ").trim();
    if (title === "") continue;
    entries.push({ title, page, level: Number(heading.localName[1]) - 1 });
    if (entries.length === outlineLimit) return;
  }
}

/** One entry for each h1 to h3 of the pages, at most 400; `offset` is added to every page number. */
export function headingsOutline(pages: readonly string[], offset = 0): OutlineEntry[] {
  const entries: OutlineEntry[] = [];
  for (let i = 0; i < pages.length && entries.length < outlineLimit; i++) addPageHeadings(entries, pages[i], i + 1 + offset);
  return entries;
}

/** The same outline, read in slices that give the event loop back. */
export async function headingsOutlineInSlices(
  pages: readonly string[],
  slicer: Slicer,
  done: (share: number) => number = (share) => share,
): Promise<OutlineEntry[]> {
  const entries: OutlineEntry[] = [];
  for (let i = 0; i < pages.length && entries.length < outlineLimit; i++) {
    addPageHeadings(entries, pages[i], i + 1);
    await slicer.breathe(done((i + 1) / pages.length));
  }
  return entries;
}

/** The text of the first page's first h1, trimmed and cut to 160 characters; empty when none. */
export function firstHeading(pages: readonly string[]): string {
  const heading = parseHtml(pages[0] ?? "").querySelector("h1");
  if (!heading) return "";
  return Array.from((heading.textContent ?? "").trim()).slice(0, titleLimit).join("");
}
