// The order of a double spread follows the book: what it declares, else its first text, else the
// interface.
import { describe, expect, it } from "vitest";
import { firstTextDirection, pdfReadingDirection, spreadOrder } from "./pageOrder";

describe("spread order", () => {
  it.each([
    ["a declared order wins over the text and the interface", "ltr", "rtl", "rtl", "ltr"],
    ["the book's text wins over the interface", undefined, "ltr", "rtl", "ltr"],
    ["a Uyghur book in an English interface reads right to left", undefined, "rtl", "ltr", "rtl"],
    ["without either, the interface decides", undefined, undefined, "rtl", "rtl"],
  ] as const)("%s", (_name, declared, text, ui, order) => {
    expect(spreadOrder(declared, text, ui)).toBe(order);
  });

  it.each([
    ["the first page with a letter decides", ["", "12 — 34", "ئۇيغۇرچە Latin"], "rtl"],
    ["Latin before Arabic", ["Chapter 1 كىتاب"], "ltr"],
    ["no letter with a direction anywhere", ["", "漢字 123"], undefined],
  ] as const)("first text direction: %s", (_name, texts, direction) => {
    expect(firstTextDirection(texts)).toBe(direction);
  });

  it.each([
    [new Map([["Direction", "R2L"]]), "rtl"],
    [new Map([["Direction", "L2R"]]), "ltr"],
    [{ Direction: "R2L" }, "rtl"],
    [{ Direction: "L2R" }, "ltr"],
    [{ Direction: "up" }, undefined],
    [{}, undefined],
    [null, undefined],
  ])("PDF viewer preferences %j", (preferences, direction) => {
    expect(pdfReadingDirection(preferences)).toBe(direction);
  });
});
