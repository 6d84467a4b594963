// @vitest-environment jsdom
// Ctrl+wheel over the viewport: the steps of one frame reach the zoom once, in order; a wheel
// without Ctrl scrolls as usual; the listener goes with the viewport.
import { renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useWheelZoom } from "./useWheelZoom";

let frames: FrameRequestCallback[] = [];
beforeEach(() => {
  frames = [];
  vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => frames.push(callback));
  vi.spyOn(window, "cancelAnimationFrame").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

function wheel(element: HTMLElement, deltaY: number, ctrlKey: boolean): boolean {
  const event = new WheelEvent("wheel", { deltaY, ctrlKey, cancelable: true });
  element.dispatchEvent(event);
  return event.defaultPrevented;
}

function mounted() {
  const viewport = document.createElement("div");
  const zoomBy = vi.fn<(deltas: readonly number[]) => void>();
  const hook = renderHook(() => useWheelZoom({ current: viewport }, zoomBy));
  return { viewport, zoomBy, hook };
}

describe("useWheelZoom", () => {
  it.each([
    ["one step in", [-100], [0.1]],
    ["one step out", [100], [-0.1]],
    ["three steps of one frame, in order", [-100, -100, 100], [0.1, 0.1, -0.1]],
  ])("%s: one zoom change with every step of the frame", (_name, wheels, deltas) => {
    const { viewport, zoomBy } = mounted();
    for (const deltaY of wheels) expect(wheel(viewport, deltaY, true)).toBe(true);
    expect(zoomBy).not.toHaveBeenCalled();
    expect(frames).toHaveLength(1);
    frames[0](0);
    expect(zoomBy).toHaveBeenCalledTimes(1);
    expect(zoomBy).toHaveBeenCalledWith(deltas);
  });

  it("leaves a wheel without Ctrl to scroll", () => {
    const { viewport, zoomBy } = mounted();
    expect(wheel(viewport, 100, false)).toBe(false);
    expect(frames).toHaveLength(0);
    expect(zoomBy).not.toHaveBeenCalled();
  });

  it("stops listening when the reader goes", () => {
    const { viewport, zoomBy, hook } = mounted();
    hook.unmount();
    expect(wheel(viewport, -100, true)).toBe(false);
    expect(zoomBy).not.toHaveBeenCalled();
  });
});
