// The page stage of the reader: the mounted pages of the open book in its layout, a PDF's drawn by
// the engine and a converted book's as text, with spacers for the pages off screen and the label
// under each page. A continuous PDF places its pages by scroll position alone, so its stage is not
// drawn again as pages turn; the other stages read the page shown.
import { useLayoutEffect, useMemo, type RefObject } from "react";
import type { Annotation, PageRect, ReadingMode } from "../core/records";
import type { PdfDocument } from "../library/pdf/engine";
import { mountedPageRange, pagesInRange, type PageRange } from "./layout/mountedPages";
import { useShownPage } from "./layout/shownPage";
import { useSpreadStartEdge } from "./layout/spreadEdge";
import { pagedStageWidth, type SlotTops } from "./layout/slotTops";
import { ContinuousPdfStage } from "./ContinuousPdfStage";
import { PdfPageView, type ScrollActivity } from "./PdfPageView";
import type { ReadingSettingsInForce } from "./text/readingSettings";
import { TextPageView } from "./text/TextPageView";
import { useRefusedPictureTexts } from "./text/refusedPictures";
import { spacerHeight } from "./text/textSlots";
import { useTextHighlights } from "./text/useTextHighlights";

export interface PageStageProps {
  pdf: PdfDocument | null;
  textPages: readonly string[];
  mode: ReadingMode;
  pageCount: number;
  /** Pages mount once the viewport is measured, so that none starts a render at a width it drops. */
  measured: boolean;
  viewport: { width: number; height: number };
  viewportRef: RefObject<HTMLDivElement | null>;
  pageWidth: number;
  fontSize: number;
  reading: ReadingSettingsInForce;
  pdfTops: SlotTops;
  /** The spread's page order: its pages stand in the book's order. */
  spread: string;
  step: number;
  textWindow: PageRange;
  windowTopRef: RefObject<number>;
  stageWindow: RefObject<((scrollTop: number) => void) | null>;
  textStageRef: RefObject<HTMLDivElement | null>;
  textHeights: Float64Array;
  /** Changes with the page width, the mode and a converted document's text size. */
  layoutKey: string;
  annotations: readonly Annotation[] | undefined;
  search: string;
  showSearch: boolean;
  area: boolean;
  scrolling: ScrollActivity;
  onMeasure(page: number, aspect: number): void;
  onPageSelect(page: number, text: string, rects: PageRect[]): void;
  onPageCapture(page: number, rect: PageRect): void;
  onTextResize(): void;
}

const noAnnotations: never[] = [];

export function PageStage(props: PageStageProps) {
  return props.pdf && props.mode === "continuous" ? <ContinuousPdfPages {...props} pdf={props.pdf} /> : <PagedStage {...props} />;
}

// What every page of a PDF is given, the same object while none of it changes.
function usePdfPageInputs(props: PageStageProps) {
  const { pdf, area, scrolling, onMeasure, onPageSelect, onPageCapture } = props;
  const annotations = props.annotations ?? noAnnotations;
  const search = props.search;
  return useMemo(
    () => pdf && { pdf, annotations, search, area, scrolling, onMeasure, onSelect: onPageSelect, onCapture: onPageCapture },
    [pdf, annotations, search, area, scrolling, onMeasure, onPageSelect, onPageCapture],
  );
}

function ContinuousPdfPages(props: PageStageProps & { pdf: PdfDocument }) {
  const inputs = usePdfPageInputs(props)!;
  const { viewport } = props;
  return (
    <ContinuousPdfStage
      control={props.stageWindow}
      windowTop={props.windowTopRef}
      measured={props.measured}
      tops={props.pdfTops}
      pageWidth={props.pageWidth}
      viewportWidth={viewport.width}
      viewportHeight={viewport.height}
      page={inputs}
    />
  );
}

function PagedStage(props: PageStageProps) {
  const page = useShownPage();
  const { pdf, textPages, mode, pageCount, measured, viewport, viewportRef, pageWidth, fontSize, reading, pdfTops, spread, step } = props;
  const { textWindow, windowTopRef, textStageRef, textHeights, layoutKey, showSearch } = props;
  const { onPageSelect, onTextResize } = props;
  const isPdf = pdf !== null;
  // The stage class of the double spread: its pages stand in the book's order.
  const doubleStage = spread === "rtl" ? "double-stage rtl-spread" : "double-stage";

  const textContinuous = !isPdf && mode === "continuous";
  const range = textContinuous
    ? textWindow
    : mountedPageRange({ mode, isPdf, pageCount, page, tops: pdfTops, scrollTop: windowTopRef.current, viewportHeight: viewport.height });
  const mounted = measured ? pagesInRange(range) : [];
  const mountedKey = mounted.length > 0 ? `${mounted[0]}-${mounted[mounted.length - 1]}` : "";
  const annotations = props.annotations ?? noAnnotations;
  const search = props.search;
  const refusedPictureTexts = useRefusedPictureTexts();

  // Every mounted converted page and the stage are observed for size changes.
  useLayoutEffect(() => {
    const stage = textStageRef.current;
    if (isPdf || !stage) return;
    const observer = new ResizeObserver(onTextResize);
    observer.observe(stage);
    for (const slot of stage.querySelectorAll(":scope > .page-slot")) observer.observe(slot);
    return () => observer.disconnect();
  }, [isPdf, onTextResize, mountedKey, mode, textStageRef]);

  // Marks on converted pages show only while the search bar is open.
  useTextHighlights(textStageRef, !isPdf, annotations, showSearch ? search : "", `${mountedKey}|${mode}|${page}|${pageWidth}|${fontSize}|${reading.font}`);

  const pdfPageInputs = usePdfPageInputs(props);
  const pdfPage = (number: number) => pdfPageInputs && <PdfPageView {...pdfPageInputs} number={number} width={pageWidth} />;

  const label = (number: number) => <div className="page-label">{number}</div>;

  let stage;
  if (isPdf) {
    stage = (
      <div className={mode === "double" ? `pdf-stage ${doubleStage}` : "pdf-stage"} style={{ width: pagedStageWidth(viewport.width, pageWidth, step) }}>
        {mounted.map((number) => (
          <div key={number} className="page-slot" data-slot={number} style={{ width: pageWidth }}>
            {pdfPage(number)}
            {label(number)}
          </div>
        ))}
      </div>
    );
  } else {
    // Pages before and after the mounted ones, in continuous mode.
    const before = textContinuous ? (mounted.length > 0 ? [1, mounted[0] - 1] : [1, pageCount]) : [1, 0];
    const after = textContinuous && mounted.length > 0 ? [mounted[mounted.length - 1] + 1, pageCount] : [1, 0];
    const spacer = (key: string, [first, last]: number[]) =>
      first <= last && <div key={key} className="page-spacer" data-first={first} data-last={last} style={{ height: spacerHeight(textHeights, first, last) }} />;
    stage = (
      <div ref={textStageRef} className={mode === "double" ? `text-stage ${doubleStage}` : "text-stage"} style={refusedPictureTexts}>
        {spacer("before", before)}
        {mounted.map((number) => (
          <div key={number} className="page-slot" data-slot={number}>
            <TextPageView html={textPages[number - 1] ?? ""} number={number} width={pageWidth} fontSize={fontSize} reading={reading} onSelect={onPageSelect} />
            {label(number)}
          </div>
        ))}
        {spacer("after", after)}
      </div>
    );
  }

  // A spread (or its zoom) shown anew starts at the reading start edge of the book's page order when
  // it is wider than the view.
  useSpreadStartEdge(viewportRef, mode === "double", spread === "rtl", `${mountedKey}|${layoutKey}`);

  return stage;
}
