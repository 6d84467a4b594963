// The continuous layout of a PDF: slots placed at their computed tops, only the pages of the
// rendering window mounted. The window is this stage's own state, moved by the reader view as it
// scrolls, so that a move of the window draws the stage alone and not the whole reader. A page
// entering takes the slot of one that left before it began to draw (see placeSlots).
import { memo, useCallback, useLayoutEffect, useRef, useState, type ReactElement, type RefObject } from "react";
import { placeSlots, renderWindow, type PlacedSlot } from "./layout/mountedPages";
import { continuousStageSize, slotPlacementTop, type SlotTops } from "./layout/slotTops";
import { PdfPageView, type PdfPageViewProps } from "./PdfPageView";

/** The page inputs shared by every mounted page. */
export type PdfPageInputs = Omit<PdfPageViewProps, "number" | "width" | "held" | "onBegin">;

export interface ContinuousPdfStageProps {
  /** Set by the stage while it is mounted: moves the rendering window to a scroll position. */
  control: RefObject<((scrollTop: number) => void) | null>;
  /** The scroll position the window stands at when the stage mounts. */
  windowTop: RefObject<number>;
  /** Pages mount once the viewport is measured, so that none starts a render at a width it drops. */
  measured: boolean;
  tops: SlotTops;
  pageWidth: number;
  viewportWidth: number;
  viewportHeight: number;
  page: PdfPageInputs;
}

interface SlotElements {
  tops: SlotTops;
  pageWidth: number;
  width: number;
  page: PdfPageInputs;
  elements: WeakMap<PlacedSlot, ReactElement>;
}

export const ContinuousPdfStage = memo(function ContinuousPdfStage({ control, windowTop, measured, tops, pageWidth, viewportWidth, viewportHeight, page }: ContinuousPdfStageProps) {
  const [top, setTop] = useState(() => windowTop.current ?? 0);
  useLayoutEffect(() => {
    control.current = setTop;
    return () => {
      control.current = null;
    };
  }, [control]);

  // The slots as last drawn, and the pages among them that began to draw or to be captured.
  const placed = useRef<readonly PlacedSlot[]>([]);
  const begun = useRef(new Set<number>());
  const onBegin = useCallback((number: number) => void begun.current.add(number), []);
  const untouched = useCallback((number: number) => !begun.current.has(number), []);

  const size = continuousStageSize(tops, pageWidth, viewportWidth);
  const slots = measured ? placeSlots(placed.current, renderWindow(tops, top, viewportHeight), untouched) : [];
  useLayoutEffect(() => {
    placed.current = slots;
    for (const number of begun.current) if (!slots.some((slot) => slot.page === number)) begun.current.delete(number);
  });

  // The element of each slot as last made: a slot that stays, in a layout that stays, is given the
  // same element, which React passes over without comparing its props. The window moves at nearly
  // every frame of a scroll, and mostly one slot of it changes.
  const made = useRef<SlotElements | null>(null);
  const known = made.current;
  if (!known || known.tops !== tops || known.pageWidth !== pageWidth || known.width !== size.width || known.page !== page) {
    made.current = { tops, pageWidth, width: size.width, page, elements: new WeakMap() };
  }
  const elements = made.current!.elements;
  const slotElement = (slot: PlacedSlot) => {
    let element = elements.get(slot);
    if (!element) {
      const number = slot.page;
      element = (
        <div key={slot.key} className="page-slot" data-slot={number} style={{ top: slotPlacementTop(tops, number), left: (size.width - pageWidth) / 2, width: pageWidth }}>
          <PdfPageView {...page} number={number} width={pageWidth} held={slot.held} onBegin={onBegin} />
          <div className="page-label">{number}</div>
        </div>
      );
      elements.set(slot, element);
    }
    return element;
  };
  return (
    <div className="pdf-stage continuous-stage" style={{ width: size.width, height: size.height }}>
      {slots.map(slotElement)}
    </div>
  );
});
