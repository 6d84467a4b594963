// @vitest-environment jsdom
// The outline from h1 to h3 headings, its limit and levels, and the title from the first h1.

import { describe, expect, it } from "vitest";
import { firstHeading, headingsOutline } from "./outline";

describe("headingsOutline", () => {
  it("takes h1 to h3 in page and document order with levels 0 to 2", () => {
    const pages = ["<h1>Book</h1><p>x</p><h2>Part</h2>", "<h3>Section</h3><h4>Too deep</h4><h5>x</h5><h6>y</h6>", "<h2>Next</h2>"];
    expect(headingsOutline(pages)).toEqual([
      { title: "Book", page: 1, level: 0 },
      { title: "Part", page: 1, level: 1 },
      { title: "Section", page: 2, level: 2 },
      { title: "Next", page: 3, level: 1 },
    ]);
  });

  const titles: [string, string, string | undefined][] = [
    ["blanks at both ends and doubled inside", "<h1>  Birinchi   bab \n  ئاخىرى  </h1>", "Birinchi bab ئاخىرى"],
    ["text of nested markup", "<h2><em>One</em> <a href='#x'>two</a></h2>", "One two"],
    ["a heading of blanks gives no entry", "<h1>  \n </h1>", undefined],
    ["a heading holding only a picture gives no entry", "<h1><img src='data:image/png;base64,AA'></h1>", undefined],
  ];
  it.each(titles)("title from %s", (_name, page, title) => {
    expect(headingsOutline([page])[0]?.title).toBe(title);
  });

  it("keeps the first 400 of 450 headings", () => {
    const pages = Array.from({ length: 45 }, (_, i) => Array.from({ length: 10 }, (_, j) => `<h2>H${i * 10 + j}</h2>`).join(""));
    const outline = headingsOutline(pages);
    expect(outline).toHaveLength(400);
    expect(outline[399]).toEqual({ title: "H399", page: 40, level: 1 });
  });

  it("adds the first page offset", () => {
    expect(headingsOutline(["<p>x</p>", "<h1>A</h1>"], 10)).toEqual([{ title: "A", page: 12, level: 0 }]);
  });
});

describe("firstHeading", () => {
  const cases: [string, string[], string][] = [
    ["the first h1 of the first page, trimmed", ["<h2>Sub</h2><h1>  Main title </h1><h1>Other</h1>"], "Main title"],
    ["no h1 on the first page gives an empty title", ["<h2>Only h2</h2>", "<h1>Later</h1>"], ""],
    ["no pages at all", [], ""],
    ["cut to 160 characters", [`<h1>${"a".repeat(200)}</h1>`], "a".repeat(160)],
    ["the cut never splits a letter outside the basic plane", [`<h1>${"📖".repeat(200)}</h1>`], "📖".repeat(160)],
  ];
  it.each(cases)("%s", (_name, pages, title) => {
    expect(firstHeading(pages)).toBe(title);
  });
});
