// @vitest-environment jsdom
// Covers where the platform gives no 2D drawing context (jsdom has none): no cover, no failure.
import { expect, it, vi } from "vitest";
import { drawPlaceholderCover } from "./covers";

it("gives an empty cover when no 2D context is available", () => {
  const getContext = vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
  expect(drawPlaceholderCover("A title", "md")).toBe("");
  expect(getContext).toHaveBeenCalledWith("2d");
});
