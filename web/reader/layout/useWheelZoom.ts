// Ctrl+wheel over the reader's viewport zooms; the steps of one frame become one zoom change
// (coalescedZoomSteps), so a fast wheel re-renders pages once.
import { useEffect, type RefObject } from "react";
import { wheelZoomDelta } from "./zoom";

export function useWheelZoom(viewportRef: RefObject<HTMLElement | null>, zoomBy: (deltas: readonly number[]) => void): void {
  useEffect(() => {
    const element = viewportRef.current;
    if (!element) return;
    let pending: number[] = [];
    let frame = 0;
    const onWheel = (event: WheelEvent) => {
      if (!event.ctrlKey) return;
      event.preventDefault();
      pending.push(wheelZoomDelta(event.deltaY));
      if (frame) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        const deltas = pending;
        pending = [];
        zoomBy(deltas);
      });
    };
    element.addEventListener("wheel", onWheel, { passive: false });
    return () => {
      element.removeEventListener("wheel", onWheel);
      if (frame) cancelAnimationFrame(frame);
    };
  }, [viewportRef, zoomBy]);
}
