// The window events through which the keys reach the open reader: a page to go to (the reader
// keeps it in range), and a zoom step, which the reader takes from the size it shows, exactly as its
// toolbar buttons do. Without a reader mounted neither has an effect.
import { useEffect } from "react";

/** The event the reader view listens for; its detail is the target page number. */
export const readerPageEvent = "reader:page";
export const readerZoomEvent = "reader:zoom";

export function dispatchReaderPage(page: number): void {
  window.dispatchEvent(new CustomEvent<number>(readerPageEvent, { detail: page }));
}

/** Asks the open reader for a zoom step of `delta`. */
export function dispatchReaderZoom(delta: number): void {
  window.dispatchEvent(new CustomEvent<number>(readerZoomEvent, { detail: delta }));
}

/** Applies each zoom step asked for while the reader is mounted. */
export function useReaderZoomEvent(zoomBy: (deltas: readonly number[]) => void): void {
  useEffect(() => {
    const listener = (event: Event) => {
      const delta = (event as CustomEvent<unknown>).detail;
      if (typeof delta === "number" && Number.isFinite(delta)) zoomBy([delta]);
    };
    window.addEventListener(readerZoomEvent, listener);
    return () => window.removeEventListener(readerZoomEvent, listener);
  }, [zoomBy]);
}
