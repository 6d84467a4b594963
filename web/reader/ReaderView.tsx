// The reader of the open book: its pages in the continuous, single or double layout at a fitted or
// custom size, the reading position kept in step with scrolling, the heading, toolbar, notices and
// side panel. A continuous PDF mounts only the pages of its rendering window.
import "./reader.css";
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Crop, X } from "lucide-react";
import { directionOf } from "../core/i18n/i18n";
import { clampPage } from "../core/progress";
import type { Book, PageRect, ReadingMode } from "../core/records";
import { useAppStore } from "../core/store";
import type { OutlineEntry } from "../library/conversion/documentTypes";
import type { PdfDocument } from "../library/pdf/engine";
import { useShallow } from "zustand/react/shallow";

import { renderWindow, mountedPageRange, pagesInRange } from "./layout/mountedPages";
import { canGoNext, canGoPrevious, isPageBookmarked, nextPageTarget, pageEntryTarget, previousPageTarget, showsResumeNotice } from "./layout/pageNavigation";
import { availableWidth, defaultNaturalWidth, effectiveZoom, initialViewport, pageStep, pdfPageWidth, textFontSize, textPageWidth } from "./layout/pageSize";
import { anchoredScrollTop, progressFromScroll, restoreScrollTop } from "./layout/pageTracking";
import type { ReaderPosition } from "./layout/readerPosition";
import { advanceRestore, restoreSettled, startRestore, type RestoreEvent, type RestoreState, type RestoreStep } from "./layout/restoreState";
import { continuousStageSize, firstPageAspect, measuredSlotTops, pagedStageWidth, pdfSlotTops, slotPlacementTop, type SlotTops } from "./layout/slotTops";
import { coalescedZoomSteps, fitChoicePatch, pdfZoomStep, textZoomStep, wheelZoomDelta, type FitChoice } from "./layout/zoom";
import { PdfPageView, type ScrollActivity } from "./PdfPageView";
import { ReaderHeading } from "./ReaderHeading";
import { ReaderToolbar } from "./ReaderToolbar";
import { SidePanelFrame, togglePanel, type SidePanel } from "./SidePanelFrame";
import { TextPageSlot } from "./TextPageSlot";
import { BookmarksPanel } from "./bookmarks/BookmarksPanel";
import { toggleBookmarkAt } from "./bookmarks/bookmarkToggle";
import { NotesPanel } from "./notes/NotesPanel";
import { SnapshotsPanel } from "./snapshots/SnapshotsPanel";
import { useReaderZoomEvent } from "./keys/readerEvents";

export interface ReaderViewProps {
  book: Book;
  pdf: PdfDocument | null;
  textPages: readonly string[];
  outline: readonly OutlineEntry[];
  area: boolean;
  showSearch: boolean;
  onSearch(open: boolean): void;
  onArea(on: boolean): void;
  onCapture(page: number, rect?: PageRect): void;
  onSelect(page: number, text: string, rects: PageRect[]): void;
  onFocus(): void;
  /** Opens the designer on a quote of the text; absent while there is no designer. */
  onQuote?: (text: string) => void;
  onTimer(): void;
}

/** The window event that moves the open reader to a page; its detail is the page number. */
export const readerPageEvent = "reader:page";

const noAnnotations: never[] = [];

// What the view draws from the book record: everything but the offset, in fields that keep their
// identity while the record is replaced.
function withoutOffset(book: Book | undefined) {
  if (!book) return undefined;
  const { page, zoom, mode, fit } = book.progress;
  return { id: book.id, title: book.title, pageCount: book.pageCount, bookmarks: book.bookmarks, annotations: book.annotations, page, zoom, mode, fit };
}

// What the scroll handler, the restores and the wheel need from the latest render.
interface Geometry {
  isPdf: boolean;
  mode: ReadingMode;
  pageCount: number;
  pageWidth: number;
  tops: SlotTops;
  zoom: number;
  effectiveZoom: number;
}

export function ReaderView(props: ReaderViewProps) {
  const { t, i18n } = useTranslation();
  const { pdf, textPages, area, showSearch } = props;
  // The offset changes with every scroll event and is read from the store when needed, so that a
  // scroll alone re-renders nothing.
  const book =
    useAppStore(useShallow((state) => withoutOffset(state.books.find((b) => b.id === props.book.id)))) ?? withoutOffset(props.book)!;
  const setProgress = useAppStore((state) => state.setProgress);
  const readingWidth = useAppStore((state) => state.preferences.reading?.width);
  const bookId = book.id;
  const { mode, fit, zoom } = book;
  const isPdf = pdf !== null;
  const pageCount = pdf ? pdf.numPages : textPages.length;
  const page = clampPage(book.page, pageCount);

  const viewportRef = useRef<HTMLDivElement>(null);
  const textStageRef = useRef<HTMLDivElement>(null);
  const [viewport, setViewport] = useState(initialViewport);
  // Pages mount once the viewport is measured, so that none starts a render at a width it drops.
  const [measured, setMeasured] = useState(false);
  const [aspects, setAspects] = useState<ReadonlyMap<number, number>>(() => new Map());
  const [naturalWidth, setNaturalWidth] = useState(defaultNaturalWidth);
  const [firstPageRead, setFirstPageRead] = useState(false);
  const [windowTop, setWindowTop] = useState(0);
  const [panel, setPanel] = useState<SidePanel | null>(null);
  const [readingPanelOpen, setReadingPanelOpen] = useState(false);
  const [resumeShown, setResumeShown] = useState(() => showsResumeNotice(book.page));
  const [pageField, setPageField] = useState({ page, text: String(page) });
  if (pageField.page !== page) setPageField({ page, text: String(page) });

  const step = pageStep(mode);
  const available = availableWidth(viewport.width, mode);
  const pageWidth = isPdf
    ? pdfPageWidth({ fit, availableWidth: available, viewportHeight: viewport.height, firstAspect: firstPageAspect(aspects), naturalWidth, zoom })
    : textPageWidth(available, typeof readingWidth === "string" ? readingWidth : "medium");
  const shownZoom = effectiveZoom(pageWidth, naturalWidth);
  const pdfTops = useMemo(() => (isPdf ? pdfSlotTops(pageCount, pageWidth, aspects) : []), [isPdf, pageCount, pageWidth, aspects]);

  const geometry = useRef<Geometry>({ isPdf, mode, pageCount, pageWidth, tops: pdfTops, zoom, effectiveZoom: shownZoom });
  useLayoutEffect(() => {
    geometry.current = { isPdf, mode, pageCount, pageWidth, tops: pdfTops, zoom, effectiveZoom: shownZoom };
  });

  // Converted pages are measured from the document whenever their slot tops are needed.
  const currentTops = useCallback((): SlotTops => {
    if (geometry.current.isPdf) return geometry.current.tops;
    const stage = textStageRef.current;
    if (!stage) return [0];
    const slots = Array.from(stage.querySelectorAll<HTMLElement>(":scope > .page-slot"));
    return measuredSlotTops(
      slots.map((slot) => slot.offsetTop),
      stage.scrollHeight,
    );
  }, []);

  // --- Restoring and holding the stored position --------------------------------------------
  const restore = useRef<RestoreState | null>(null);
  // The reader's own scrolls (restores) do not count: only the reader's hand holds pages back.
  const [scrolling] = useState<ScrollActivity>(() => ({ lastScrollAt: -Infinity }));
  const windowTopRef = useRef(0);

  const showWindowAt = useCallback((scrollTop: number) => {
    const { isPdf: pdfBook, mode: currentMode, tops } = geometry.current;
    const height = viewportRef.current?.clientHeight || initialViewport.height;
    // Only a continuous PDF mounts by scroll position, and only a change of its window re-renders.
    if (!pdfBook || currentMode !== "continuous") return;
    const now = renderWindow(tops, windowTopRef.current, height);
    const next = renderWindow(tops, scrollTop, height);
    if (now.first === next.first && now.last === next.last) return;
    windowTopRef.current = scrollTop;
    setWindowTop(scrollTop);
  }, []);

  const drive = useCallback(
    (next: RestoreStep) => {
      restore.current = next.state;
      const element = viewportRef.current;
      if (!next.restoreTo || !element) return;
      const { mode: currentMode, pageWidth: width } = geometry.current;
      element.scrollTop = restoreScrollTop(currentMode, currentTops(), next.restoreTo, width);
      const applied = element.scrollTop;
      showWindowAt(applied);
      restore.current = advanceRestore(next.state, { type: "applied", scrollTop: applied }).state;
    },
    [currentTops, showWindowAt],
  );

  const send = useCallback(
    (event: RestoreEvent) => {
      if (restore.current) drive(advanceRestore(restore.current, event));
    },
    [drive],
  );

  const storedPosition = useCallback((): ReaderPosition => {
    const latest = useAppStore.getState().books.find((b) => b.id === bookId)?.progress ?? props.book.progress;
    return { page: clampPage(latest.page, geometry.current.pageCount), offset: latest.offset };
  }, [bookId, props.book.progress]);

  // On mount and whenever the page width, the mode or a converted document's zoom changes, before
  // the screen is painted.
  const layoutKey = `${pageWidth}|${mode}|${isPdf ? "" : zoom}`;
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
  }, [pdfTops, send, showWindowAt]);

  // Converted pages change height as fonts arrive or the text size changes: their slots moved.
  useEffect(() => {
    const stage = textStageRef.current;
    if (isPdf || !stage) return;
    const observer = new ResizeObserver(() => send({ type: "topsChanged" }));
    observer.observe(stage);
    return () => observer.disconnect();
  }, [isPdf, send]);

  // --- Measuring ---------------------------------------------------------------------------------
  useLayoutEffect(() => {
    const element = viewportRef.current;
    if (!element) return;
    const measure = () => {
      const width = element.clientWidth;
      const height = element.clientHeight;
      setViewport((size) => (size.width === width && size.height === height ? size : { width, height }));
      setMeasured(true);
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  useEffect(() => {
    if (!pdf) return;
    let current = true;
    pdf
      .getPage(1)
      .then((first) => {
        if (!current) return;
        const size = first.getViewport({ scale: 1 });
        setNaturalWidth(size.width);
        setAspects((known) => (known.get(1) === size.height / size.width ? known : new Map(known).set(1, size.height / size.width)));
        setFirstPageRead(true);
      })
      .catch(() => {
        // Page 1 shows its own error; the layout keeps the estimate.
      });
    return () => {
      current = false;
    };
  }, [pdf]);

  // A page as high as page 1 changes no slot once page 1 is known, so it is not recorded: a long
  // book of equal pages then never copies the map or moves a slot while it is scrolled.
  const onMeasure = useCallback((measured: number, aspect: number) => {
    setAspects((known) => {
      if (known.get(measured) === aspect) return known;
      if (measured !== 1 && !known.has(measured) && known.get(1) === aspect) return known;
      return new Map(known).set(measured, aspect);
    });
  }, []);

  // --- Tracking the page -------------------------------------------------------------------------
  const syncProgressFromScroll = useCallback(() => {
    const element = viewportRef.current;
    if (!element || !restore.current) return;
    const scrollTop = element.scrollTop;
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
  }, [bookId, currentTops, drive, scrolling, setProgress, showWindowAt]);

  const goToPage = useCallback(
    (target: number) => {
      const to = clampPage(target, geometry.current.pageCount);
      setProgress(bookId, { page: to, offset: 0 });
      send({ type: "jumped", to: { page: to, offset: 0 } });
    },
    [bookId, send, setProgress],
  );

  useEffect(() => {
    const listener = (event: Event) => goToPage((event as CustomEvent<number>).detail);
    window.addEventListener(readerPageEvent, listener);
    return () => window.removeEventListener(readerPageEvent, listener);
  }, [goToPage]);

  // --- Zoom ----------------------------------------------------------------------------------------
  const zoomBy = useCallback(
    (deltas: readonly number[]) => {
      const { isPdf: pdfBook, zoom: stored, effectiveZoom: shown } = geometry.current;
      const patch = coalescedZoomSteps(pdfBook ? shown : stored, deltas, pdfBook ? pdfZoomStep : textZoomStep);
      if (patch) setProgress(bookId, patch);
    },
    [bookId, setProgress],
  );

  useReaderZoomEvent(zoomBy);

  // Wheel steps of one frame become one zoom change, so a fast wheel re-renders pages once.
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
  }, [zoomBy]);

  // --- Callbacks to the pages, stable so that pages do not re-render on a scroll ------------------
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });
  const onPageSelect = useCallback((at: number, text: string, rects: PageRect[]) => latest.current.onSelect(at, text, rects), []);
  const onPageCapture = useCallback((at: number, rect: PageRect) => latest.current.onCapture(at, rect), []);

  const bookmarked = isPageBookmarked(book.bookmarks, page);
  const onBookmark = () => toggleBookmarkAt(bookId, page);

  const onFit = (choice: FitChoice) => {
    const patch = fitChoicePatch(choice);
    if (patch) setProgress(bookId, patch);
  };

  // --- Pages ---------------------------------------------------------------------------------------
  const range = mountedPageRange({ mode, isPdf, pageCount, page, tops: pdfTops, scrollTop: windowTop, viewportHeight: viewport.height });
  const mounted = measured ? pagesInRange(range) : [];
  const annotations = book.annotations ?? noAnnotations;
  // The search bar's query reaches the pages once search is in place; until then nothing is marked.
  const search = "";

  const pdfPage = (number: number) =>
    pdf && (
      <PdfPageView
        pdf={pdf}
        number={number}
        width={pageWidth}
        annotations={annotations}
        search={search}
        area={area}
        scrolling={scrolling}
        onMeasure={onMeasure}
        onSelect={onPageSelect}
        onCapture={onPageCapture}
      />
    );

  const label = (number: number) => <div className="page-label">{number}</div>;

  let stage;
  if (isPdf && mode === "continuous") {
    const size = continuousStageSize(pdfTops, pageWidth, viewport.width);
    stage = (
      <div className="pdf-stage continuous-stage" style={{ width: size.width, height: size.height }}>
        {mounted.map((number) => (
          <div
            key={number}
            className="page-slot"
            data-slot={number}
            style={{ top: slotPlacementTop(pdfTops, number), left: (size.width - pageWidth) / 2, width: pageWidth }}
          >
            {pdfPage(number)}
            {label(number)}
          </div>
        ))}
      </div>
    );
  } else if (isPdf) {
    stage = (
      <div className={mode === "double" ? "pdf-stage double-stage" : "pdf-stage"} style={{ width: pagedStageWidth(viewport.width, pageWidth, step) }}>
        {mounted.map((number) => (
          <div key={number} className="page-slot" data-slot={number} style={{ width: pageWidth }}>
            {pdfPage(number)}
            {label(number)}
          </div>
        ))}
      </div>
    );
  } else {
    stage = (
      <div ref={textStageRef} className={mode === "double" ? "text-stage double-stage" : "text-stage"}>
        {mounted.map((number) => (
          <div key={number} className="page-slot" data-slot={number}>
            <TextPageSlot html={textPages[number - 1] ?? ""} number={number} width={pageWidth} fontSize={textFontSize(zoom)} />
            {label(number)}
          </div>
        ))}
      </div>
    );
  }

  const rtl = directionOf(i18n.language) === "rtl";

  return (
    <section className="reader-shell">
      <ReaderHeading
        title={book.title}
        isPdf={isPdf}
        panel={panel}
        onPanel={(pressed) => setPanel((open) => togglePanel(open, pressed))}
        onTimer={props.onTimer}
        onFocus={props.onFocus}
      />
      <ReaderToolbar
        isPdf={isPdf}
        rtl={rtl}
        page={page}
        pageCount={pageCount}
        pageText={pageField.text}
        mode={mode}
        fit={fit}
        zoom={zoom}
        bookmarked={bookmarked}
        area={area}
        canPrevious={canGoPrevious(page)}
        canNext={canGoNext(page, pageCount)}
        onPrevious={() => goToPage(previousPageTarget(page, step, pageCount))}
        onNext={() => goToPage(nextPageTarget(page, step, pageCount))}
        onPageText={(text) => setPageField({ page, text })}
        onPageEntry={(text) => goToPage(pageEntryTarget(text, pageCount))}
        onZoom={(delta) => zoomBy([delta])}
        onFit={onFit}
        onMode={(next) => setProgress(bookId, { mode: next })}
        onReadingSettings={() => setReadingPanelOpen((open) => !open)}
        onSearch={() => props.onSearch(!showSearch)}
        onBookmark={onBookmark}
        onArea={() => props.onArea(!area)}
        onFullSnapshot={() => props.onCapture(page)}
      />
      {/* The reading-settings panel and the search bar with its notices take their places here. */}
      {!isPdf && readingPanelOpen && <div className="reading-panel-slot" />}
      {area && (
        <div className="reader-notice area-notice" role="status">
          <Crop size={16} />
          <span>{t("areaHint")}</span>
          <button type="button" className="text-button" onClick={() => props.onArea(false)}>
            {t("cancel")}
          </button>
        </div>
      )}
      {resumeShown && (
        <div className="reader-notice resume-notice" role="status">
          <span>{t("resumeAt", { page })}</span>
          <button
            type="button"
            className="text-button"
            onClick={() => {
              goToPage(1);
              setResumeShown(false);
            }}
          >
            {t("restart")}
          </button>
          <button type="button" className="icon-button" title={t("close")} aria-label={t("close")} onClick={() => setResumeShown(false)}>
            <X size={16} />
          </button>
        </div>
      )}
      <div className="reader-body">
        <div ref={viewportRef} className="pdf-viewport" dir="ltr" onScroll={syncProgressFromScroll}>
          {stage}
        </div>
        {panel && (
          <SidePanelFrame panel={panel} onClose={() => setPanel(null)}>
            {panel === "bookmarks" && <BookmarksPanel bookId={bookId} onGoTo={goToPage} />}
            {panel === "notes" && <NotesPanel bookId={bookId} onGoTo={goToPage} onMakeCard={props.onQuote} />}
            {panel === "snapshots" && <SnapshotsPanel bookId={bookId} pageCount={book.pageCount} onGoTo={goToPage} />}
          </SidePanelFrame>
        )}
      </div>
    </section>
  );
}
