// A selection in a PDF page's text layer read as the page's reading: a whole visual-order line gives
// its words as written, a part of it the selected words, and a selection elsewhere nothing.
// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { readPdfPage } from "./pageReading";
import { selectedReading } from "./selectionReading";

// "ئىككى كىتاب" as a browser's print writes it: one item per glyph, presentation forms, left to right.
const visual = [..."ﺏﺎﺘﯩﻛ ﻰﻜﻜﯩﺋ"].map((str, i) => ({ str, transform: [10, 0, 0, 10, 5 * i, 100], width: 5, height: 10 }));

function layerOf(items: typeof visual) {
  const container = document.createElement("div");
  const divs = items.map((item) => {
    const span = document.createElement("span");
    span.textContent = item.str;
    container.append(span);
    return span;
  });
  document.body.append(container);
  return { container, layer: { reading: readPdfPage(items), divs } };
}

// The same words given in logical order, glyph by glyph from the right.
const logical = [..."ئىككى كىتاب"].map((str, i) => ({ str, transform: [10, 0, 0, 10, 50 - 5 * i, 100], width: 5, height: 10 }));

/** A range from offset `startOffset` of span `first` to offset `endOffset` of span `last` (DOM order). */
function spanRange(divs: HTMLElement[], first: number, last: number, startOffset = 0, endOffset = 1): Range {
  const range = document.createRange();
  range.setStart(divs[first].firstChild!, startOffset);
  range.setEnd(divs[last].firstChild!, endOffset);
  return range;
}

describe("a selection on a PDF page", () => {
  it.each<[string, number, number, string]>([
    ["the whole line reads as written", 0, 10, "ئىككى كىتاب"],
    ["the left word on the page is the second one read", 0, 4, "كىتاب"],
    ["the right word on the page is the first one read", 6, 10, "ئىككى"],
    ["a part of a word keeps its letters in order", 2, 4, "كىت"],
  ])("%s", (_name, first, last, text) => {
    const { container, layer } = layerOf(visual);
    expect(selectedReading(layer, spanRange(layer.divs, first, last))).toBe(text);
    container.remove();
  });

  // A right-to-left glyph's caret stands at its right edge at offset 0 and at its left edge at offset 1.
  it.each<[string, typeof visual, [number, number, number, number], string]>([
    ["a line given left to right, dragged from its right end to its left end, reads whole", visual, [0, 1, 10, 0], "ئىككى كىتاب"],
    ["a drag ending at the left edge of a word's last letter keeps that letter", visual, [6, 1, 10, 0], "ئىككى"],
    ["a line given in logical order, dragged from right to left, reads whole", logical, [0, 0, 10, 1], "ئىككى كىتاب"],
    ["a drag starting at the left edge of the right glyph of a logical line leaves it out", logical, [0, 1, 10, 1], "ىككى كىتاب"],
  ])("%s", (_name, items, [first, startOffset, last, endOffset], text) => {
    const { container, layer } = layerOf(items);
    expect(selectedReading(layer, spanRange(layer.divs, first, last, startOffset, endOffset))).toBe(text);
    container.remove();
  });

  it("reads nothing from a selection outside the page's text", () => {
    const { container, layer } = layerOf(visual);
    const elsewhere = document.createElement("p");
    elsewhere.textContent = "elsewhere";
    document.body.append(elsewhere);
    const range = document.createRange();
    range.selectNodeContents(elsewhere);
    expect(selectedReading(layer, range)).toBe("");
    container.remove();
    elsewhere.remove();
  });
});
