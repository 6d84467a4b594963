// The sideways start of a spread: the right edge in right-to-left order, the left otherwise, and
// nowhere to go when the spread fits.
import { describe, expect, it } from "vitest";
import { startEdgeScrollLeft } from "./spreadEdge";

describe("the start edge of a spread", () => {
  it.each([
    ["right to left, wider than the view: its right edge", 1800, 1000, true, 800],
    ["left to right, wider than the view: its left edge", 1800, 1000, false, 0],
    ["right to left, as wide as the view: nothing to move", 1000, 1000, true, 0],
  ])("%s", (_name, scrollWidth, clientWidth, rtl, expected) => {
    expect(startEdgeScrollLeft(scrollWidth, clientWidth, rtl)).toBe(expected);
  });
});
