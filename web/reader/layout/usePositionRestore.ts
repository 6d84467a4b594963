// The stored reading position restored and held while page geometry settles (restoreState), the
// page at the top kept in place once the reader scrolls, and the progress stored from those scrolls.
import { useCallback, useLayoutEffect, useRef, type RefObject } from "react";
import { clampPage } from "../../core/progress";
import type { Book, ReadingMode } from "../../core/records";
import { currentBook, useAppStore, type AppStore } from "../../core/store";
import type { ScrollActivity } from "../PdfPageView";
import type { SlotHeights } from "../text/textSlots";
import { anchoredScrollTop, progressFromScroll, restoreScrollTop } from "./pageTracking";
import type { ReaderPosition } from "./readerPosition";
import { advanceRestore, restoreSettled, startRestore, type RestoreEvent, type RestoreState, type RestoreStep } from "./restoreState";
import type { SlotTops } from "./slotTops";

// What the scroll handler, the restores and the wheel need from the latest render.
export interface Geometry {
  isPdf: boolean;
  mode: ReadingMode;
  pageCount: number;
  pageWidth: number;
  tops: SlotTops;
  zoom: number;
  effectiveZoom: number;
  // Converted books in continuous mode: the slot height each page was drawn with, and the layout.
  textHeights: Float64Array;
  textLayout: string;
}

export interface PositionRestoreInputs {
  bookId: string;
  /** The position the reader was opened with, while the store holds none for the book. */
  bookProgress: Book["progress"];
  geometry: RefObject<Geometry>;
  viewportRef: RefObject<HTMLDivElement | null>;
  textStageRef: RefObject<HTMLDivElement | null>;
  /** The slot tops as they stand now. */
  currentTops(): SlotTops;
  /** Moves a continuous book's rendering window to a scroll position. */
  showWindowAt(scrollTop: number): void;
  /** Changes with the page width, the mode and a converted document's text size. */
  layoutKey: string;
  firstPageRead: boolean;
  pdfTops: SlotTops;
  slotHeights: SlotHeights;
  scrolling: ScrollActivity;
  setProgress: AppStore["setProgress"];
}

export function usePositionRestore(inputs: PositionRestoreInputs) {
  const { bookId, bookProgress, geometry, viewportRef, textStageRef, currentTops, showWindowAt, layoutKey, firstPageRead, pdfTops, slotHeights, scrolling, setProgress } = inputs;
  const restore = useRef<RestoreState | null>(null);
  // Slot tops of a converted book as the reader last saw them, to hold the page at the top in place
  // when pages above it mount or reflow.
  const seenTextTops = useRef<SlotTops | null>(null);

  const drive = useCallback(
    (next: RestoreStep) => {
      restore.current = next.state;
      const element = viewportRef.current;
      if (!next.restoreTo || !element) return;
      const { mode: currentMode, pageWidth: width } = geometry.current;
      element.scrollTop = restoreScrollTop(currentMode, currentTops(), next.restoreTo, width);
      const applied = element.scrollTop;
      if (!geometry.current.isPdf) seenTextTops.current = currentTops();
      showWindowAt(applied);
      restore.current = advanceRestore(next.state, { type: "applied", scrollTop: applied }).state;
    },
    [currentTops, geometry, showWindowAt, viewportRef],
  );

  const send = useCallback(
    (event: RestoreEvent) => {
      if (restore.current) drive(advanceRestore(restore.current, event));
    },
    [drive],
  );

  const storedPosition = useCallback((): ReaderPosition => {
    const latest = currentBook(useAppStore.getState(), bookId)?.progress ?? bookProgress;
    return { page: clampPage(latest.page, geometry.current.pageCount), offset: latest.offset };
  }, [bookId, bookProgress, geometry]);

  // On mount and whenever the page width, the mode or a converted document's zoom changes, before
  // the screen is painted.
  useLayoutEffect(() => {
    if (!restore.current) drive(startRestore(storedPosition()));
    else send({ type: "layoutChanged", stored: storedPosition() });
    // storedPosition is read at the moment of the change, not a reason to restore.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [layoutKey, drive, send]);

  // Page 1 has been read: the real geometry replaces the estimate.
  useLayoutEffect(() => {
    if (firstPageRead) send({ type: "geometryKnown", stored: storedPosition() });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [firstPageRead, send]);

  // A page reported its aspect: the slots below it moved. While the position is held it is
  // restored again; once the reader scrolls, the page at the top keeps its place on screen (a page
  // measured above it would otherwise shift the text being read), and the rendering window follows.
  const previousTops = useRef<SlotTops | null>(null);
  useLayoutEffect(() => {
    const previous = previousTops.current;
    previousTops.current = pdfTops;
    if (!previous) return;
    if (!restore.current || restore.current.holding) {
      send({ type: "topsChanged" });
      return;
    }
    const element = viewportRef.current;
    if (!element || geometry.current.mode !== "continuous") return;
    const from = element.scrollTop;
    const to = anchoredScrollTop(previous, pdfTops, from);
    if (Math.abs(to - from) >= 1) {
      element.scrollTop = to;
      // The scroll event of this move is the reader's own.
      restore.current = advanceRestore(restore.current, { type: "applied", scrollTop: element.scrollTop }).state;
    }
    showWindowAt(element.scrollTop);
  }, [geometry, pdfTops, send, showWindowAt, viewportRef]);

  // Converted pages change height as they mount, as fonts and pictures arrive or the text size
  // changes: their slots moved. While the position is held it is restored again; once the reader
  // scrolls, the page at the top keeps its place on screen.
  const onTextResize = useCallback(() => {
    const stage = textStageRef.current;
    const element = viewportRef.current;
    if (!stage || !element) return;
    const { mode: currentMode, textLayout: layout } = geometry.current;
    for (const slot of stage.querySelectorAll<HTMLElement>(":scope > .page-slot")) {
      slotHeights.record(layout, Number(slot.dataset.slot), slot.offsetHeight);
    }
    if (!restore.current || restore.current.holding) {
      send({ type: "topsChanged" });
      return;
    }
    if (currentMode !== "continuous") return;
    const previous = seenTextTops.current;
    const now = currentTops();
    seenTextTops.current = now;
    const from = element.scrollTop;
    const to = previous ? anchoredScrollTop(previous, now, from) : from;
    if (Math.abs(to - from) >= 1) {
      element.scrollTop = to;
      restore.current = advanceRestore(restore.current, { type: "applied", scrollTop: element.scrollTop }).state;
    }
    showWindowAt(element.scrollTop);
  }, [currentTops, geometry, send, showWindowAt, slotHeights, textStageRef, viewportRef]);

  // --- Tracking the page -------------------------------------------------------------------------
  const syncProgressFromScroll = useCallback(() => {
    const element = viewportRef.current;
    if (!element || !restore.current) return;
    const scrollTop = element.scrollTop;
    if (!geometry.current.isPdf) seenTextTops.current = currentTops();
    showWindowAt(scrollTop);
    const next = advanceRestore(restore.current, { type: "scrolled", scrollTop });
    drive(next);
    // Nothing is stored while the position is still being restored.
    if (!next.save || !restoreSettled(next.state)) return;
    scrolling.lastScrollAt = performance.now();
    const { mode: currentMode, pageWidth: width } = geometry.current;
    const patch = progressFromScroll({
      mode: currentMode,
      tops: currentTops(),
      scrollTop,
      clientHeight: element.clientHeight,
      scrollHeight: element.scrollHeight,
      pageWidth: width,
    });
    setProgress(bookId, patch);
  }, [bookId, currentTops, drive, geometry, scrolling, setProgress, showWindowAt, viewportRef]);

  return { send, onTextResize, syncProgressFromScroll };
}
