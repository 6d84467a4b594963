// @vitest-environment jsdom
// Contents of a book: the PDF outline walked depth first (destinations, levels, the 1,000-entry
// limit, failures), the current entry, indents, and anchors matched as attribute values.
import { describe, expect, it } from "vitest";
import { anchorElement, currentEntryIndex, entryIndent } from "./contentsEntries";
import { pdfOutline, type OutlineItem, type OutlinePdf } from "./pdfOutline";

// Page references are objects the document knows the index of; named destinations map to lists.
const ref = (index: number) => ({ num: index + 100, gen: 0, index });

function outlinePdf(outline: OutlineItem[] | null | Error, named: Record<string, unknown[]> = {}): OutlinePdf {
  return {
    getOutline: async () => {
      if (outline instanceof Error) throw outline;
      return outline;
    },
    getDestination: async (name) => {
      if (name === "broken") throw new Error("no such destination");
      return (named[name] as unknown[] | undefined) ?? null;
    },
    getPageIndex: async (target) => {
      const { index } = target as unknown as { index: number };
      if (index < 0) throw new Error("bad reference");
      return index;
    },
  };
}

describe("the PDF outline", () => {
  it("walks parents before children, resolving every kind of destination", async () => {
    const outline: OutlineItem[] = [
      { title: "  Part One ", dest: [ref(0), { name: "XYZ" }], items: [{ title: "Chapter by name", dest: "ch1" }, { title: "By index", dest: [4] }] },
      // No destination of its own: its children still count, at the next level.
      { title: "Part Two", dest: null, items: [{ title: "Deep", dest: [ref(7)], items: [{ title: "Deeper", dest: [ref(8)], items: [{ title: "Deepest", dest: [ref(9)], items: [{ title: "Below", dest: [ref(10)] }] }] }] }] },
      { title: "   ", dest: [ref(11)] },
      { title: "Missing name", dest: "nowhere" },
      { title: "Broken name", dest: "broken" },
      { title: "Broken reference", dest: [ref(-1)] },
      { title: "Empty list", dest: [null] },
      { title: "A link out", dest: null },
      { title: "Last", dest: [ref(12)] },
    ];
    expect(await pdfOutline(outlinePdf(outline, { ch1: [ref(2), { name: "Fit" }] }))).toEqual([
      { title: "Part One", page: 1, level: 0 },
      { title: "Chapter by name", page: 3, level: 1 },
      { title: "By index", page: 5, level: 1 },
      { title: "Deep", page: 8, level: 1 },
      { title: "Deeper", page: 9, level: 2 },
      { title: "Deepest", page: 10, level: 3 },
      { title: "Below", page: 11, level: 3 },
      { title: "Last", page: 13, level: 0 },
    ]);
  });

  it("keeps the first 1,000 of 3,000 entries in depth-first order", async () => {
    let n = 0;
    const item = (): OutlineItem => ({ title: `Entry ${++n}`, dest: [n - 1] });
    const outline = Array.from({ length: 1000 }, () => {
      const parent = item();
      return { ...parent, items: [item(), item()] };
    });
    const entries = await pdfOutline(outlinePdf(outline));
    expect(entries).toHaveLength(1000);
    expect(entries.slice(0, 4).map((e) => [e.title, e.level])).toEqual([
      ["Entry 1", 0],
      ["Entry 2", 1],
      ["Entry 3", 1],
      ["Entry 4", 0],
    ]);
    expect(entries[999].title).toBe("Entry 1000");
  });

  it.each([
    ["no outline", null],
    ["an outline that cannot be read", new Error("damaged")],
  ])("%s gives no entries", async (_name, outline) => {
    expect(await pdfOutline(outlinePdf(outline))).toEqual([]);
  });
});

describe("the contents panel's figures", () => {
  it.each([
    ["the last entry at or before the page", [1, 5, 9], 7, 1],
    ["a page before the first entry marks none", [3, 5, 9], 2, -1],
    ["the last in list order wins over a higher page earlier", [1, 9, 4], 9, 2],
    ["an empty list marks none", [], 4, -1],
  ])("%s", (_name, pages, page, expected) => {
    expect(currentEntryIndex(pages.map((p) => ({ page: p })), page)).toBe(expected);
  });

  it("indents 8 px plus 14 px a level", () => {
    expect([0, 1, 3].map(entryIndent)).toEqual([8, 22, 50]);
  });

  it.each([`plain`, `quote"and]bracket`, `a b\\c`, `#not-a-selector, *`, `ئانا`])("finds the anchor %s by its attribute value", (anchor) => {
    const root = document.createElement("div");
    const decoy = document.createElement("p");
    decoy.setAttribute("data-anchor", `${anchor}x`);
    const target = document.createElement("h2");
    target.setAttribute("data-anchor", anchor);
    root.append(decoy, target);
    expect(anchorElement(root, anchor)).toBe(target);
    expect(anchorElement(root, "missing")).toBeNull();
  });
});
