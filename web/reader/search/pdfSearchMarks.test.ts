// Search marking of text-layer spans: letter case, blank queries, queries with their blanks.
// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { markSearchHits, spanMatches } from "./pdfSearchMarks";

describe("search hits in a text layer", () => {
  it.each([
    ["a query in capitals matches any case", "Slow Reading", "READING", true],
    ["a lower-case query matches capitals", "SLOW READING", "slow", true],
    ["a query of spaces marks nothing", "slow   reading", "   ", false],
    ["an empty query marks nothing", "slow reading", "", false],
    ["the query is not trimmed", "slowreading", " reading", false],
  ])("%s", (_name, span, query, hit) => {
    expect(spanMatches(span, query)).toBe(hit);
  });

  it("marks and unmarks spans as the query changes", () => {
    const layer = document.createElement("div");
    layer.innerHTML = "<span>One page</span><span>Two pages</span><span>three</span>";
    markSearchHits(layer, "PAGE");
    expect([...layer.querySelectorAll(".search-hit")].map((s) => s.textContent)).toEqual(["One page", "Two pages"]);
    markSearchHits(layer, "  ");
    expect(layer.querySelectorAll(".search-hit")).toHaveLength(0);
  });
});
