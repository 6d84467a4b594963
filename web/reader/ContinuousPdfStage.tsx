// The continuous layout of a PDF: slots placed at their computed tops, only the pages of the
// rendering window mounted. The window is this stage's own state, moved by the reader view as it
// scrolls, so that a move of the window draws the stage alone and not the whole reader.
import { memo, useLayoutEffect, useState, type RefObject } from "react";
import { renderWindow } from "./layout/mountedPages";
import { continuousStageSize, slotPlacementTop, type SlotTops } from "./layout/slotTops";
import { PdfPageView, type PdfPageViewProps } from "./PdfPageView";

/** The page inputs shared by every mounted page. */
export type PdfPageInputs = Omit<PdfPageViewProps, "number" | "width">;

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

export const ContinuousPdfStage = memo(function ContinuousPdfStage({ control, windowTop, measured, tops, pageWidth, viewportWidth, viewportHeight, page }: ContinuousPdfStageProps) {
  const [top, setTop] = useState(() => windowTop.current ?? 0);
  useLayoutEffect(() => {
    control.current = setTop;
    return () => {
      control.current = null;
    };
  }, [control]);

  const size = continuousStageSize(tops, pageWidth, viewportWidth);
  const range = measured ? renderWindow(tops, top, viewportHeight) : { first: 1, last: 0 };
  const slots = [];
  for (let number = range.first; number <= range.last; number++) {
    slots.push(
      <div key={number} className="page-slot" data-slot={number} style={{ top: slotPlacementTop(tops, number), left: (size.width - pageWidth) / 2, width: pageWidth }}>
        <PdfPageView {...page} number={number} width={pageWidth} />
        <div className="page-label">{number}</div>
      </div>,
    );
  }
  return (
    <div className="pdf-stage continuous-stage" style={{ width: size.width, height: size.height }}>
      {slots}
    </div>
  );
});
