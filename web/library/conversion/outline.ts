// The contents outline and the title of a converted document, taken from its headings.

import type { OutlineEntry } from "./documentTypes";

export const outlineLimit = 400;
export const titleLimit = 160;

function parseHtml(html: string): Document {
  return new DOMParser().parseFromString(html, "text/html");
}

// A page without this text holds no h1 to h3; most pages have none, and parsing is the cost.
const headingTag = /<h[1-3]/i;

/** One entry for each h1 to h3 of the pages, at most 400; `offset` is added to every page number. */
export function headingsOutline(pages: readonly string[], offset = 0): OutlineEntry[] {
  const entries: OutlineEntry[] = [];
  for (let i = 0; i < pages.length && entries.length < outlineLimit; i++) {
    if (!headingTag.test(pages[i])) continue;
    for (const heading of Array.from(parseHtml(pages[i]).querySelectorAll("h1, h2, h3"))) {
      const title = (heading.textContent ?? "").replace(/\s+/g, " ").trim();
      if (title === "") continue;
      entries.push({ title, page: i + 1 + offset, level: Number(heading.localName[1]) - 1 });
      if (entries.length === outlineLimit) break;
    }
  }
  return entries;
}

/** The text of the first page's first h1, trimmed and cut to 160 characters; empty when none. */
export function firstHeading(pages: readonly string[]): string {
  const heading = parseHtml(pages[0] ?? "").querySelector("h1");
  if (!heading) return "";
  return Array.from((heading.textContent ?? "").trim()).slice(0, titleLimit).join("");
}
