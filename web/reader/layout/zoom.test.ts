// Zoom steps from the effective zoom, their bounds, Ctrl+wheel and the fit choice.
import { describe, expect, it } from "vitest";
import { coalescedZoomSteps, fitChoicePatch, fitOptions, pdfZoomStep, textZoomStep, wheelZoomDelta, zoomPercentLabel } from "./zoom";

describe("PDF zoom step", () => {
  it.each([
    ["zoom in from fit width at 1.234 stores 1.33", 1.234, 0.1, 1.33],
    ["zoom out from 1.234", 1.234, -0.1, 1.13],
    ["steps land on hundredths despite binary fractions", 0.7, 0.1, 0.8],
    ["never above 8", 7.95, 0.1, 8],
    ["stays at 8", 8, 0.1, 8],
    ["never below 0.1", 0.15, -0.1, 0.1],
    ["stays at 0.1", 0.1, -0.1, 0.1],
  ])("%s", (_name, from, delta, zoom) => {
    expect(pdfZoomStep(from, delta)).toEqual({ zoom, fit: "custom" });
  });
});

describe("converted-document zoom step", () => {
  it.each([
    ["a step up", 1, 0.1, 1.1],
    ["never below 60 %", 0.6, -0.1, 0.6],
    ["a step that would pass 60 % stops there", 0.65, -0.1, 0.6],
    ["never above 250 %", 2.5, 0.1, 2.5],
    ["a step that would pass 250 % stops there", 2.45, 0.1, 2.5],
  ])("%s", (_name, from, delta, zoom) => {
    expect(textZoomStep(from, delta)).toEqual({ zoom, fit: "custom" });
  });
});

describe("Ctrl+wheel", () => {
  it.each([
    ["wheel down zooms out", 120, -0.1],
    ["wheel up zooms in", -3, 0.1],
    ["no vertical movement zooms in", 0, 0.1],
  ])("%s", (_name, deltaY, delta) => {
    expect(wheelZoomDelta(deltaY)).toBe(delta);
  });

  it.each([
    ["three steps in from a fitted page", 1.234, [0.1, 0.1, 0.1], 1.53],
    ["in and out again ends on the stepped value, not the fitted one", 1.234, [0.1, -0.1], 1.23],
    ["steps past the top stop at 8", 7.8, [0.1, 0.1, 0.1, 0.1], 8],
    ["a step back from the bound", 7.95, [0.1, -0.1], 7.9],
  ])("coalesced: %s", (_name, start, deltas, zoom) => {
    const oneByOne = deltas.reduce((from, delta) => pdfZoomStep(from, delta).zoom, start);
    expect(coalescedZoomSteps(start, deltas, pdfZoomStep)).toEqual({ zoom, fit: "custom" });
    expect(oneByOne).toBe(zoom);
  });

  it("no steps change nothing", () => {
    expect(coalescedZoomSteps(1, [], pdfZoomStep)).toBeNull();
  });

  it("text steps coalesce within their own bounds", () => {
    expect(coalescedZoomSteps(0.8, [-0.1, -0.1, -0.1], textZoomStep)).toEqual({ zoom: 0.6, fit: "custom" });
  });
});

describe("fit choice", () => {
  it.each([
    ["width keeps the zoom", "width", { fit: "width" }],
    ["page keeps the zoom", "page", { fit: "page" }],
    ["actual size is custom at 100 %", "actual", { fit: "custom", zoom: 1 }],
    ["the shown custom option changes nothing", "custom", null],
  ])("%s", (_name, choice, patch) => {
    expect(fitChoicePatch(choice)).toEqual(patch);
  });

  it("offers the custom option, labelled by its percentage, only while the fit is custom", () => {
    expect(fitOptions("width", 1.33).map((o) => o.value)).toEqual(["width", "page", "actual"]);
    expect(fitOptions("custom", 1.33)).toEqual([
      { value: "width", labelKey: "fitWidth" },
      { value: "page", labelKey: "fitPage" },
      { value: "actual", labelKey: "actualSize" },
      { value: "custom", label: "133%" },
    ]);
  });

  it.each([
    [0.6, "60%"],
    [2.5, "250%"],
    [1.234, "123%"],
    [0.1, "10%"],
  ])("zoom %d reads %s", (zoom, label) => {
    expect(zoomPercentLabel(zoom)).toBe(label);
  });
});
