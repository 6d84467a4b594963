// The pixel budget of page canvases.
import { describe, expect, it } from "vitest";
import { canvasPixelRatio, canvasSize } from "./pageCanvas";

describe("canvas pixel budget", () => {
  it.each([
    ["ratio 3 on a small page is capped at 2", 3, 800, 1131, 2, { width: 1600, height: 2262 }],
    ["a large page is held to twelve million pixels", 3, 2000, 2828, Math.sqrt(12_000_000 / 5_656_000), { width: 2914, height: 4120 }],
    ["ratio 1 stays 1", 1, 800, 1131, 1, { width: 800, height: 1131 }],
    ["an unknown ratio counts as 1", undefined, 800, 1131, 1, { width: 800, height: 1131 }],
    ["a zero ratio counts as 1", 0, 800, 1131, 1, { width: 800, height: 1131 }],
    ["a fractional ratio is kept", 1.25, 801, 1000, 1.25, { width: 1002, height: 1250 }],
  ])("%s", (_name, dpr, width, height, ratio, size) => {
    const r = canvasPixelRatio(dpr, width, height);
    expect(r).toBeCloseTo(ratio, 10);
    expect(canvasSize(width, height, r)).toEqual(size);
  });

  it("the budget holds for very large pages", () => {
    const r = canvasPixelRatio(2, 6000, 8000);
    const { width, height } = canvasSize(6000, 8000, r);
    expect(width * height).toBeLessThanOrEqual(12_000_000 + width + height + 1);
  });
});
