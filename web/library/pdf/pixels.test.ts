// Canvas sizes of rendered pages.
import { expect, it } from "vitest";
import { wholePixels } from "./pixels";

it.each([
  { name: "whole size stays", size: 200, expected: 200 },
  { name: "fraction is raised", size: 199.2, expected: 200 },
  { name: "just above a whole pixel is raised", size: 200.001, expected: 201 },
  { name: "rounding noise of 200 / width × width is dropped", size: (200 / 132.5) * 132.5, expected: 200 },
  { name: "never below one pixel", size: 0.2, expected: 1 },
])("$name", ({ size, expected }) => {
  expect(wholePixels(size)).toBe(expected);
});
