// Page widths for each mode and fit, and the zoom and text size that follow from them.
import { describe, expect, it } from "vitest";
import { availableWidth, effectiveZoom, pageStep, pdfPageWidth, textFontSize, textPageWidth } from "./pageSize";

describe("available width", () => {
  it.each([
    ["double mode on a 1,000 px viewport gives 456 px per page", 1000, "double", 456],
    ["continuous leaves 72 px", 1000, "continuous", 928],
    ["single leaves 72 px", 800, "single", 728],
    ["never below 100 px in double mode", 150, "double", 100],
    ["never below 100 px in one-page modes", 150, "continuous", 100],
  ])("%s", (_name, viewportWidth, mode, expected) => {
    expect(availableWidth(viewportWidth, mode)).toBe(expected);
  });

  it.each([["double", 2], ["single", 1], ["continuous", 1]] as const)("%s moves by %i", (mode, step) => {
    expect(pageStep(mode)).toBe(step);
  });
});

describe("PDF page width", () => {
  const base = { availableWidth: 928, viewportHeight: 1000, firstAspect: 1.414, naturalWidth: 595, zoom: 1.5 };
  it.each([
    ["fit page on a 1,000 px high viewport", { fit: "page" }, 940 / 1.414],
    ["fit page is held to the available width", { fit: "page", availableWidth: 500 }, 500],
    ["fit page is never below 100 px", { fit: "page", viewportHeight: 100 }, 100],
    ["fit page follows page 1's real aspect", { fit: "page", firstAspect: 792 / 612 }, 940 / (792 / 612)],
    ["fit width is the available width", { fit: "width" }, 928],
    ["custom is the natural width times the zoom", { fit: "custom", naturalWidth: 612 }, 918],
    ["an unknown fit draws as width", { fit: "stretch" }, 928],
  ])("%s", (_name, input, expected) => {
    expect(pdfPageWidth({ ...base, ...input })).toBeCloseTo(expected, 6);
  });

  it("the fit-page example is about 664.8 px", () => {
    expect(pdfPageWidth({ ...base, fit: "page" })).toBeCloseTo(664.78, 2);
  });

  it.each([
    [728, 612, 728 / 612],
    [595, 595, 1],
    [297.5, 595, 0.5],
  ])("a page %d px wide from %d units shows at zoom %d", (width, natural, zoom) => {
    expect(effectiveZoom(width, natural)).toBeCloseTo(zoom, 10);
  });
});

describe("converted page width", () => {
  it.each([
    ["wide on a 900 px viewport takes the available 828 px", 900, "continuous", "wide", 828],
    ["wide on a 1,400 px viewport stops at 980 px", 1400, "continuous", "wide", 980],
    ["narrow stops at 600 px", 1400, "single", "narrow", 600],
    ["medium stops at 760 px", 1400, "continuous", "medium", 760],
    ["double mode halves the available width", 1000, "double", "medium", 456],
    ["an unknown width counts as medium", 1400, "continuous", "huge", 760],
  ])("%s", (_name, viewportWidth, mode, width, expected) => {
    expect(textPageWidth(availableWidth(viewportWidth, mode), width)).toBe(expected);
  });
});

describe("text size", () => {
  it.each([
    [1, 17],
    [1.1, 18.7],
    [0.6, 10.2],
    [2.5, 42.5],
    [1.23, 20.9],
  ])("zoom %d gives %d px", (zoom, size) => {
    expect(textFontSize(zoom)).toBe(size);
  });
});
