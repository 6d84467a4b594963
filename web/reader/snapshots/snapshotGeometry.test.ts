// The render scale of a snapshot within its pixel budget, and the crop of an area capture.
import { describe, expect, it } from "vitest";
import { wholePixels } from "../../library/pdf/pixels";
import { cropPlan, snapshotPixelBudget, snapshotScale } from "./snapshotGeometry";

const a4 = { width: 595, height: 842 };
const canvasOf = (page: { width: number; height: number }, scale: number) => ({
  width: wholePixels(page.width * scale),
  height: wholePixels(page.height * scale),
});

describe("snapshot render scale", () => {
  it.each([
    ["A4 at 150 DPI is 1240 × 1755", a4, 150, { width: 1240, height: 1755 }],
    ["A4 at 300 DPI is 2480 × 3509", a4, 300, { width: 2480, height: 3509 }],
    ["US letter at 300 DPI is 2550 × 3300", { width: 612, height: 792 }, 300, { width: 2550, height: 3300 }],
  ])("%s", (_name, page, dpi, canvas) => {
    expect(snapshotScale(page.width, page.height, dpi)).toBe(dpi / 72);
    expect(canvasOf(page, snapshotScale(page.width, page.height, dpi))).toEqual(canvas);
  });

  it.each([
    ["a poster of 3000 × 3000 units at 300 DPI", { width: 3000, height: 3000 }, 300],
    ["a long strip of 200 × 14400 units at 300 DPI", { width: 200, height: 14_400 }, 300],
    ["an A0 sheet at 300 DPI", { width: 2384, height: 3370 }, 300],
  ])("%s is drawn smaller, filling but never passing the budget", (_name, page, dpi) => {
    const scale = snapshotScale(page.width, page.height, dpi);
    expect(scale).toBeLessThan(dpi / 72);
    const canvas = canvasOf(page, scale);
    expect(canvas.width * canvas.height).toBeLessThanOrEqual(snapshotPixelBudget);
    expect(canvas.width * canvas.height).toBeGreaterThan(snapshotPixelBudget * 0.995);
    // The page keeps its proportions.
    expect(canvas.width / canvas.height).toBeCloseTo(page.width / page.height, 2);
  });

  it.each([
    ["exactly the budget is allowed", 100, 100, 72, 10_000, 1],
    ["one pixel over is scaled", 100, 100, 72, 9_999, undefined],
    ["a page without area keeps the resolution", 0, 842, 150, snapshotPixelBudget, 150 / 72],
  ])("%s", (_name, width, height, dpi, budget, expected) => {
    const scale = snapshotScale(width, height, dpi, budget);
    if (expected !== undefined) expect(scale).toBe(expected);
    else expect(Math.ceil(width * scale) * Math.ceil(height * scale)).toBeLessThanOrEqual(budget);
  });
});

describe("area crop", () => {
  it.each([
    ["the lower-right quarter of A4 at 150 DPI", 1240, 1755, { x: 0.5, y: 0.5, width: 0.25, height: 0.25 }, { x: 620, y: 877.5, width: 310, height: 438.75 }, [310, 439]],
    ["the same area at 300 DPI is twice the size", 2480, 3509, { x: 0.5, y: 0.5, width: 0.25, height: 0.25 }, { x: 1240, y: 1754.5, width: 620, height: 877.25 }, [620, 877]],
    ["a very thin area is one pixel wide", 1240, 1755, { x: 0.3, y: 0.1, width: 0.0001, height: 0.5 }, { x: 372, y: 175.5, width: 0.124, height: 877.5 }, [1, 878]],
    ["a very flat area is one pixel high", 1240, 1755, { x: 0, y: 0.9, width: 1, height: 0.0002 }, { x: 0, y: 1579.5, width: 1240, height: 0.351 }, [1240, 1]],
    ["the whole page keeps its size", 1240, 1755, { x: 0, y: 0, width: 1, height: 1 }, { x: 0, y: 0, width: 1240, height: 1755 }, [1240, 1755]],
  ])("%s", (_name, width, height, rect, source, size) => {
    const plan = cropPlan(width, height, rect);
    for (const field of ["x", "y", "width", "height"] as const) expect(plan.source[field]).toBeCloseTo(source[field], 6);
    expect([plan.width, plan.height]).toEqual(size);
  });
});
