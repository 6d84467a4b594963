// The rendering window of a continuous book: which pages are mounted for a scroll position. A
// converted book's window is state here; a PDF's belongs to its stage, moved through `stageWindow`.
import { useCallback, useRef, useState, type RefObject } from "react";
import { initialViewport } from "./pageSize";
import { renderWindow, type PageRange } from "./mountedPages";
import type { SlotTops } from "./slotTops";

export interface RenderWindowInputs {
  /** The page shown first, the window a converted book starts with. */
  page: number;
  geometry: RefObject<{ isPdf: boolean; mode: string; tops: SlotTops }>;
  viewportRef: RefObject<HTMLDivElement | null>;
  currentTops(): SlotTops;
}

export function useRenderWindow({ page, geometry, viewportRef, currentTops }: RenderWindowInputs) {
  const [textWindow, setTextWindow] = useState<PageRange>(() => ({ first: page, last: page }));
  const windowTopRef = useRef(0);
  const stageWindow = useRef<((scrollTop: number) => void) | null>(null);
  const textWindowRef = useRef(textWindow);

  const showWindowAt = useCallback((scrollTop: number) => {
    const { isPdf: pdfBook, mode: currentMode, tops } = geometry.current;
    const height = viewportRef.current?.clientHeight || initialViewport.height;
    // Only continuous books mount by scroll position, and only a change of their window re-renders.
    if (currentMode !== "continuous") return;
    if (!pdfBook) {
      const next = renderWindow(currentTops(), scrollTop, height);
      const now = textWindowRef.current;
      if (now.first === next.first && now.last === next.last) return;
      textWindowRef.current = next;
      setTextWindow(next);
      return;
    }
    const now = renderWindow(tops, windowTopRef.current, height);
    const next = renderWindow(tops, scrollTop, height);
    if (now.first === next.first && now.last === next.last) return;
    windowTopRef.current = scrollTop;
    stageWindow.current?.(scrollTop);
  }, [currentTops, geometry, viewportRef]);

  return { textWindow, windowTopRef, stageWindow, showWindowAt };
}
