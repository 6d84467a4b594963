// @vitest-environment jsdom
// The stored position in a mounted reader: restored at mount and again while geometry settles, the
// restore's own scroll never stored, and the reader's scroll stored.
import { renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { ScrollActivity } from "../PdfPageView";
import { SlotHeights } from "../text/textSlots";
import { usePositionRestore, type Geometry, type PositionRestoreInputs } from "./usePositionRestore";

const pageWidth = 500;
const tops = [0, 700, 1400, 2100, 2800, 3500];

function mountedReader(stored: { page: number; offset: number }) {
  const viewport = document.createElement("div");
  Object.defineProperty(viewport, "clientHeight", { value: 600 });
  Object.defineProperty(viewport, "scrollHeight", { value: 3500 });
  const geometry = {
    current: { isPdf: true, mode: "continuous", pageCount: 5, pageWidth, tops, zoom: 1, effectiveZoom: 1, textHeights: new Float64Array(0), textLayout: "" } as Geometry,
  };
  const setProgress = vi.fn();
  const shownAt: number[] = [];
  const inputs = (layoutKey: string, pdfTops = tops): PositionRestoreInputs => ({
    bookId: "not-in-the-store",
    bookProgress: { ...stored } as PositionRestoreInputs["bookProgress"],
    geometry,
    viewportRef: { current: viewport },
    textStageRef: { current: null },
    currentTops: () => geometry.current.tops,
    showWindowAt: (top) => void shownAt.push(top),
    layoutKey,
    firstPageRead: false,
    pdfTops,
    slotHeights: new SlotHeights(),
    scrolling: { lastScrollAt: -Infinity } as ScrollActivity,
    setProgress,
  });
  const hook = renderHook((props: { layoutKey: string }) => usePositionRestore(inputs(props.layoutKey)), { initialProps: { layoutKey: "a" } });
  return { viewport, geometry, setProgress, shownAt, hook };
}

describe("usePositionRestore", () => {
  it("restores the stored position at mount and stores nothing from the restore's own scroll", () => {
    const { viewport, setProgress, shownAt, hook } = mountedReader({ page: 3, offset: 0.2 });
    expect(viewport.scrollTop).toBe(1400 + 0.2 * pageWidth);
    expect(shownAt).toEqual([1500]);
    hook.result.current.syncProgressFromScroll();
    expect(setProgress).not.toHaveBeenCalled();
  });

  it("restores again when the layout changes while the position is held", () => {
    const { viewport, geometry, hook } = mountedReader({ page: 2, offset: 0 });
    expect(viewport.scrollTop).toBe(700);
    geometry.current = { ...geometry.current, tops: tops.map((top) => top * 2) };
    hook.rerender({ layoutKey: "b" });
    expect(viewport.scrollTop).toBe(1400);
  });

  it("stores the reader's own scroll once the restore's echo has passed", () => {
    const { viewport, setProgress, hook } = mountedReader({ page: 2, offset: 0 });
    hook.result.current.syncProgressFromScroll();
    expect(setProgress).not.toHaveBeenCalled();
    viewport.scrollTop = 2100 + 50;
    hook.result.current.syncProgressFromScroll();
    expect(setProgress).toHaveBeenCalledWith("not-in-the-store", { page: 4, offset: 50 / pageWidth });
  });
});
