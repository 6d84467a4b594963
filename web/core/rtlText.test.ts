// The direction of a text is decided by its first Hebrew, Arabic, Latin or Cyrillic letter.
import { describe, expect, it } from "vitest";
import { excerptDirection, fieldDirection, isRtlText } from "./rtlText";

describe("isRtlText", () => {
  it.each([
    ["Uyghur", "ئۇيغۇرچە خاتىرە", true],
    ["Hebrew", "שלום", true],
    ["Arabic presentation forms", "\ufef7\ufe8e", true],
    ["Latin", "Slow reading", false],
    ["Latin with accents", "Ölçü", false],
    ["Cyrillic", "Книга", false],
    ["digits, then Arabic letters", "2024 يىلى", true],
    ["Latin letters, then Arabic", "Varek كىتاب", false],
    ["no letters at all", "12, 34 — !?", false],
    ["the empty text", "", false],
    ["letters of another script, then Arabic", "漢字 كىتاب", true],
    ["Arabic-Indic digits and punctuation, then Latin", "١٢٣ ؟، Page", false],
    ["a byte-order mark before Latin", "\ufeffPage", false],
    ["a byte-order mark alone", "\ufeff", false],
    ["variation selectors before Latin", "\ufe0f\ufe00Text", false],
    ["small-form punctuation before Latin", "\ufe50\ufe56\ufe5d Text", false],
    ["vertical and compatibility forms before Latin", "\ufe10\ufe31\ufe4f Text", false],
    ["combining marks before Arabic", "\u0651\u064eبى", true],
    ["multiplication sign before Arabic", "× بى", true],
  ])("%s", (_name, text, rtl) => {
    expect(isRtlText(text)).toBe(rtl);
  });
});

describe("fieldDirection", () => {
  it.each([
    ["an empty field follows the interface", "", undefined],
    ["digits and marks alone follow it too", "12 — ?", undefined],
    ["Uyghur text", "  ئۇيغۇرچە", "rtl"],
    ["Latin text", "note", "ltr"],
    ["a number then Uyghur", "3 كىتاب", "rtl"],
  ])("%s", (_name, text, dir) => {
    expect(fieldDirection(text)).toBe(dir);
  });
});

describe("excerptDirection", () => {
  it.each([
    ["a Uyghur line cut after a Latin name's first word", "Reader نىڭ 3.2 نەشرى 2024 يىلى چىقتى", "rtl"],
    ["an English line with one Uyghur word", "the word كىتاب means book", "ltr"],
    ["Uyghur alone", "ئۇيغۇر تىلى", "rtl"],
    ["digits alone", "3.2 2024", "ltr"],
    ["as many letters of each", "ab بى", "ltr"],
  ])("%s", (_name, text, dir) => {
    expect(excerptDirection(text)).toBe(dir);
  });
});
