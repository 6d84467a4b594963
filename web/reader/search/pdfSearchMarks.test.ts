// Search matches on a PDF page as ranges of the matched letters in its text layer: letter case,
// blank and untrimmed queries, whole Arabic-script lines, one item per glyph in logical or visual
// order, presentation forms and ligatures, mixed lines, and phrases across a line's end.
// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { readPdfPage } from "../pdfText/pageReading";
import { searchMatchRanges } from "./pdfSearchMarks";

interface Item {
  str: string;
  transform: number[];
  width: number;
  height: number;
}

/** An item of `str` at x on line `line` (a 10-point font, 5 points a character). */
const at = (str: string, x = 0, line = 0): Item => ({ str, transform: [10, 0, 0, 10, x, 100 - 12 * line], width: 5 * str.length, height: 10 });

/** One item per glyph from x, given in logical order (each left of the one before) or in visual order. */
function glyphs(text: string, order: "logical" | "visual", x = 0): Item[] {
  const chars = [...text];
  return chars.map((c, i) => at(c, order === "visual" ? x + 5 * i : x + 5 * (chars.length - 1 - i)));
}

/** The text of each range of each match, the layer made as the engine makes it: one span per item. */
function matched(items: Item[], query: string): string[] {
  const divs = items.map((item) => {
    const span = document.createElement("span");
    span.textContent = item.str;
    return span;
  });
  return searchMatchRanges({ reading: readPdfPage(items), divs }, query).map((range) => range.toString());
}

describe("search marks on a PDF page", () => {
  it.each<[string, Item[], string, string[]]>([
    ["a query in capitals matches any case, and only the word", [at("Slow Reading")], "READING", ["Reading"]],
    ["every match of a Latin line is its own", [at("Kind kites keep skiing")], "ki", ["Ki", "ki", "ki"]],
    ["a query of spaces marks nothing", [at("slow   reading")], "   ", []],
    ["an empty query marks nothing", [at("slow reading")], "", []],
    ["the query is not trimmed", [at("slowreading")], " reading", []],
    ["blanks of the layer collapse as in the query", [at("slow "), at("  reading", 25)], "slow   reading", ["slow ", "reading"]],
    ["a whole Uyghur line marks the two letters of each match", [at("ئىككى كىتاب")], "كى", ["كى", "كى"]],
    ["glyphs in presentation forms, logical order", glyphs("ﻛﯩﺘﺎﺏ", "logical"), "كى", ["ﻛ", "ﯩ"]],
    ["glyphs in presentation forms, visual order", glyphs("ﺏﺎﺘﯩﻛ", "visual"), "كى", ["ﻛ", "ﯩ"]],
    ["visual order is turned round across the gap between words", glyphs("ﺏﺎﺘﯩﻛ ﻰﻜﻜﯩﺋ", "visual"), "ئىككى كىتاب", [..."ﺋﯩﻜﻜﻰﻛﯩﺘﺎﺏ"]],
    ["a ligature matches each of its letters", [at("ﻼ")], "ا", ["ﻼ"]],
    ["a ligature matches its two letters", [at("ﺑﻼ")], "بلا", ["ﺑﻼ"]],
    ["a query in presentation forms matches the letters", [at("كىتاب")], "ﻛﯩﺘﺎﺏ", ["كىتاب"]],
    ["a mixed line keeps its Latin and its Uyghur", [at("ھۆججەت (.txt) كىرگۈزۈش")], ".txt", [".txt"]],
    ["a mixed line in visual order finds its Uyghur word", [at("txt"), at(" ", 15), ...glyphs("ﺵۈﺯۈگﺮﯩﻛ", "visual", 20)], "كى", ["ﻛ", "ﯩ"]],
    ["a mixed line in visual order finds its Latin word", [at("txt"), at(" ", 15), ...glyphs("ﺵۈﺯۈگﺮﯩﻛ", "visual", 20)], "tx", ["tx"]],
    ["a phrase broken across two lines is found, each part on its line", [at("ab"), at("cd", 0, 1)], "ab cd", ["ab", "cd"]],
    ["letters of two lines never join without the line's space", [at("ab"), at("cd", 0, 1)], "bc", []],
  ])("%s", (_name, items, query, expected) => {
    expect(matched(items, query)).toEqual(expected);
  });
});
