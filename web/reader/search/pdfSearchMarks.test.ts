// Search matches in a PDF text layer as ranges of the matched letters: letter case, blank and
// untrimmed queries, whole Arabic-script lines, one span per glyph, presentation forms and
// ligatures, visual order, mixed lines, and lines that a match never crosses.
// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { layerLines, markNeedle, matchRanges, readingOrder } from "./pdfSearchMarks";

// Spans of one glyph each, as some engines give a line.
const glyphs = (text: string) => [...text].map((c) => `<span>${c}</span>`).join("");

/** The text of each range of each match; `visual` says the layer gives right-to-left runs in visual order. */
function matched(html: string, query: string, visual = false): string[] {
  const layer = document.createElement("div");
  layer.innerHTML = html;
  const lines = layerLines(layer).map((line) => readingOrder(line, () => visual));
  return matchRanges(lines, markNeedle(query)).map((range) => range.toString());
}

describe("search marks in a text layer", () => {
  it.each<[string, string, string, boolean, string[]]>([
    ["a query in capitals matches any case, and only the word", "<span>Slow Reading</span>", "READING", false, ["Reading"]],
    ["every match of a Latin line is its own", "<span>Kind kites keep skiing</span>", "ki", false, ["Ki", "ki", "ki"]],
    ["a query of spaces marks nothing", "<span>slow   reading</span>", "   ", false, []],
    ["an empty query marks nothing", "<span>slow reading</span>", "", false, []],
    ["the query is not trimmed", "<span>slowreading</span>", " reading", false, []],
    ["blanks of the layer collapse as in the query", "<span>slow </span><span>  reading</span>", "slow reading", false, ["slow ", "reading"]],
    ["a whole Uyghur line marks the two letters of each match", "<span>ئىككى كىتاب</span>", "كى", false, ["كى", "كى"]],
    ["glyph spans in presentation forms, logical order", glyphs("ﻛﯩﺘﺎﺏ"), "كى", false, ["ﻛ", "ﯩ"]],
    ["glyph spans in presentation forms, visual order", glyphs("ﺏﺎﺘﯩﻛ"), "كى", true, ["ﻛ", "ﯩ"]],
    ["visual order is turned round across the blank between words", glyphs("ﺏﺎﺘﯩﻛ ﻰﻜﻜﯩﺋ"), "ئىككى كىتاب", true, [..."ﺋﯩﻜﻜﻰ ﻛﯩﺘﺎﺏ"]],
    ["a ligature matches each of its letters", "<span>ﻼ</span>", "ا", false, ["ﻼ"]],
    ["a ligature matches its two letters", "<span>ﺑﻼ</span>", "بلا", false, ["ﺑﻼ"]],
    ["a mixed line keeps its Latin and its Uyghur", "<span>ھۆججەت (.txt) كىرگۈزۈش</span>", ".txt", false, [".txt"]],
    ["a mixed line in visual order finds its Uyghur word", `<span>txt</span><span> </span>${glyphs("ﺵۈﺯۈگﺮﯩﻛ")}`, "كى", true, ["ﻛ", "ﯩ"]],
    ["a mixed line in visual order finds its Latin word", `<span>txt</span><span> </span>${glyphs("ﺵۈﺯۈگﺮﯩﻛ")}`, "tx", true, ["tx"]],
    ["a match never runs from one line into the next", "<span>ab</span><br><span>cd</span>", "bc", false, []],
  ])("%s", (_name, html, query, visual, expected) => {
    expect(matched(html, query, visual)).toEqual(expected);
  });

  it("a right-to-left run is turned round only when its first letter stands left of its last", () => {
    const layer = document.createElement("div");
    layer.innerHTML = `<span>ab</span>${glyphs("ﺏﺎﺘ")}<span>cd</span>`;
    const [line] = layerLines(layer);
    const asked: string[] = [];
    const order = readingOrder(line, (first, last) => {
      asked.push(first.folded + last.folded);
      return true;
    });
    expect(asked).toEqual(["بت"]);
    expect(order.map((c) => c.folded).join("")).toBe("abتابcd");
  });
});
