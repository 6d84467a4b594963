// Where a spread wider than the view opens sideways: at the reading start edge, the right in
// right-to-left order and the left otherwise, so the first page is seen from the start of its lines.
import { useLayoutEffect, type RefObject } from "react";

/** The scroll offset from the left that shows the start edge of content `scrollWidth` wide in a view `clientWidth` wide. */
export function startEdgeScrollLeft(scrollWidth: number, clientWidth: number, rtl: boolean): number {
  return rtl ? Math.max(0, scrollWidth - clientWidth) : 0;
}

/**
 * Puts the viewport at the start edge whenever `spread` (the spread and its geometry) changes, in
 * the same frame as the layout. Runs after the reader's vertical restore, so that one scroll event
 * carries both.
 */
export function useSpreadStartEdge(viewport: RefObject<HTMLElement | null>, active: boolean, rtl: boolean, spread: string): void {
  useLayoutEffect(() => {
    const element = viewport.current;
    if (!active || !element) return;
    element.scrollLeft = startEdgeScrollLeft(element.scrollWidth, element.clientWidth, rtl);
  }, [viewport, active, rtl, spread]);
}
