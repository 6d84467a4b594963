// Slot tops of computed PDF pages and measured converted pages, and the stage around them.
import { describe, expect, it } from "vitest";
import { continuousStageSize, measuredSlotTops, pagedStageWidth, pdfSlotTops, slotPlacementTop } from "./slotTops";

const closeTo = (actual: readonly number[], expected: readonly number[]) => {
  expect(actual).toHaveLength(expected.length);
  actual.forEach((value, i) => expect(value).toBeCloseTo(expected[i], 6));
};

describe("PDF slot tops", () => {
  it.each([
    ["unmeasured pages take the default aspect", 3, 100, [], [0, 169.4, 338.8, 508.2]],
    ["unmeasured pages take page 1's aspect once known", 3, 100, [[1, 1.3]], [0, 158, 316, 474]],
    ["a measured page keeps its own aspect", 3, 100, [[1, 1.414], [2, 0.5]], [0, 169.4, 247.4, 416.8]],
    ["a page measured before page 1 leaves the others on the default", 3, 100, [[3, 2]], [0, 169.4, 338.8, 566.8]],
    ["one page", 1, 500, [[1, 1]], [0, 528]],
    ["no pages", 0, 500, [], [0]],
  ] as const)("%s", (_name, pageCount, width, aspects, expected) => {
    closeTo(pdfSlotTops(pageCount, width, new Map(aspects)), expected);
  });

  it("tops of a 1,000-page book grow by one slot per page", () => {
    const tops = pdfSlotTops(1000, 728, new Map([[1, 792 / 612]]));
    expect(tops).toHaveLength(1001);
    expect(tops[500]).toBeCloseTo(500 * (728 * (792 / 612) + 28), 6);
  });
});

describe("measured slot tops", () => {
  it.each([
    ["less the stage padding, then the scroll height", [24, 524, 1124], 1700, [0, 500, 1100, 1700]],
    ["never below zero", [10, 400], 900, [0, 376, 900]],
    ["no pages", [], 72, [72]],
  ])("%s", (_name, offsets, scrollHeight, expected) => {
    expect(measuredSlotTops(offsets, scrollHeight)).toEqual(expected);
  });
});

describe("stage", () => {
  const tops = [0, 1000, 2000, 2300];
  it.each([
    ["as wide as the viewport when the page fits", 700, 800, { width: 800, height: 2348 }],
    ["wider than the viewport for a zoomed page", 900, 800, { width: 972, height: 2348 }],
  ])("%s", (_name, pageWidth, viewportWidth, expected) => {
    expect(continuousStageSize(tops, pageWidth, viewportWidth)).toEqual(expected);
  });

  it.each([
    [1, 24],
    [2, 1024],
    [3, 2024],
  ])("page %i's slot is placed at %i", (page, top) => {
    expect(slotPlacementTop(tops, page)).toBe(top);
  });

  it.each([
    ["double pages side by side", 800, 456, 2, 1000],
    ["single page within the viewport", 800, 600, 1, 800],
  ])("%s", (_name, viewportWidth, pageWidth, step, expected) => {
    expect(pagedStageWidth(viewportWidth, pageWidth, step)).toBe(expected);
  });
});
