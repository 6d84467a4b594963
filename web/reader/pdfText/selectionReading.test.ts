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

/** A range from the start of span `first` to the end of span `last` (DOM order). */
function spanRange(divs: HTMLElement[], first: number, last: number): Range {
  const range = document.createRange();
  range.setStart(divs[first].firstChild!, 0);
  range.setEnd(divs[last].firstChild!, 1);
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
