// The reading of small hand-made item lists for what the producers' files do not show: glyphs
// without letters, columns, hyphens at a line's end before a capital, and the map back to glyphs.
import { describe, expect, it } from "vitest";
import { readPdfPage } from "./pageReading";

/** An item of `str` at (x, y) in a 10-point font, 5 points a character wide. */
const at = (str: string, x: number, y: number) => ({ str, transform: [10, 0, 0, 10, x, y], width: 5 * str.length, height: 10 });
/** An OCR layer's right-to-left word: drawn leftwards from its right end `x`, given turned round as the engine gives it. */
const mirrored = (word: string, x: number, y: number) => ({ str: [...word].reverse().join(""), dir: "rtl", transform: [-10, 0, 0, 10, x, y], width: 5 * word.length, height: 10 });
/** An item of a line turned a quarter anticlockwise (a page set sideways): its baseline runs up the page from (x, y). */
const turned = (str: string, x: number, y: number) => ({ str, transform: [0, 10, -10, 0, x, y], width: 5 * str.length, height: 10 });

describe("reading a PDF page", () => {
  it.each<[string, unknown[], string]>([
    ["a Latin line keeps the producer's order and spaces", [at("Slow reading, ", 0, 100), at("done well.", 70, 100)], "Slow reading, done well."],
    ["two columns written one after the other stay apart", [at("left one", 0, 100), at("left two", 0, 88), at("right one", 200, 100), at("right two", 200, 88)], "left one left two right one right two"],
    ["a hyphen before a small letter joins the word", [at("compre-", 0, 100), at("hension", 0, 88)], "comprehension"],
    ["a hyphen before a capital stays", [at("Ural-", 0, 100), at("Altai", 0, 88)], "Ural- Altai"],
    ["glyphs one per item, logical order, gaps for spaces", [at("ب", 20, 100), at("ا", 15, 100), at("ك", 0, 100)], "با ك"],
    ["a number keeps its digits' order inside a right-to-left line", [at("ﺑﻪﺕ", 36, 100), at("25", 22, 100), at("ﻛﯜﻨﻰ", 0, 100)], "بەت 25 كۈنى"],
    ["a page of glyphs without letters reads as no text", [at("\ue001\ue002\ue003", 0, 100), at("\ue004", 20, 100)], ""],
    ["a page of blanks reads as no text", [at("  ", 0, 100)], ""],
    ["mirrored words read in logical order, right to left", [mirrored("تارماق", 100, 100), mirrored("تىزىملىكنى", 60, 100)], "تارماق تىزىملىكنى"],
    ["a mirrored number keeps its digits and its place", [mirrored("ھەر", 100, 100), { ...mirrored("25", 80, 100), str: "25", dir: "ltr" }, mirrored("بەت", 65, 100)], "ھەر 25 بەت"],
    ["a mirrored run of words given as one item reads whole", [mirrored("كىتاب ئوقۇيدۇ", 100, 100)], "كىتاب ئوقۇيدۇ"],
    ["glyphs one per item up a turned line read as one word", [..."word"].map((c, i) => turned(c, 100, 5 * i)), "word"],
    ["a turned line's gaps are its spaces", [turned("first", 100, 0), turned("line", 100, 30), turned("next", 88, 0)], "first line next"],
  ])("%s", (_, items, text) => {
    expect(readPdfPage(items).text).toBe(text);
  });

  it("says a page of glyphs without letters cannot be read", () => {
    expect(readPdfPage([at("\ue001\ue002", 0, 100)]).unreadable).toBe(true);
    expect(readPdfPage([at("text", 0, 100)]).unreadable).toBe(false);
  });

  it("maps a ligature's letters and every letter of a visual-order run to their own glyph", () => {
    // "ﻻ" then "ﺩ" given left to right: the word reads "دلا", each letter back at its item.
    const reading = readPdfPage([at("ﻻ", 0, 100), at("ﺩ", 5, 100), at("x", 100, 50)]);
    expect(reading.text).toBe("دلا x");
    expect(Array.from(reading.item.slice(0, 3))).toEqual([1, 0, 0]);
    expect(Array.from(reading.item.slice(3))).toEqual([-1, 2]);
  });
});
