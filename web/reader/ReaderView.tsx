// The reader of the open book: its pages in the continuous, single or double layout at a fitted or
// custom size, the reading position kept in step with scrolling, the heading, toolbar, notices and
// side panel. A continuous PDF mounts only the pages of its rendering window.
import "./reader.css";
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Crop, X } from "lucide-react";
import { directionOf } from "../core/i18n/i18n";
import { clampPage } from "../core/progress";
import type { Book, PageRect, ReadingMode, TextDirection } from "../core/records";
import { currentBook, useAppStore, type AppStore } from "../core/store";
import type { OutlineEntry } from "../library/conversion/documentTypes";
import type { PdfDocument } from "../library/pdf/engine";

import { renderWindow, mountedPageRange, pagesInRange, type PageRange } from "./layout/mountedPages";
import { canGoNext, canGoPrevious, isPageBookmarked, nextPageTarget, pageEntryTarget, previousPageTarget, showsResumeNotice } from "./layout/pageNavigation";
import { availableWidth, defaultNaturalWidth, effectiveZoom, initialViewport, pageStep, pdfPageWidth, textFontSize, textPageWidth } from "./layout/pageSize";
import { anchoredScrollTop, progressFromScroll, restoreScrollTop } from "./layout/pageTracking";
import { useReaderBook } from "./layout/readerBook";
import { useSpreadOrder } from "./layout/useSpreadOrder";
import type { ReaderPosition } from "./layout/readerPosition";
import { advanceRestore, restoreSettled, startRestore, type RestoreEvent, type RestoreState, type RestoreStep } from "./layout/restoreState";
import { useSpreadStartEdge } from "./layout/spreadEdge";
import { firstPageAspect, measuredSlotTops, pagedStageWidth, pdfSlotTops, type SlotTops } from "./layout/slotTops";
import { coalescedZoomSteps, fitChoicePatch, pdfZoomStep, textZoomStep, wheelZoomDelta, type FitChoice } from "./layout/zoom";
import { ContinuousPdfStage } from "./ContinuousPdfStage";
import { PdfPageView, type ScrollActivity } from "./PdfPageView";
import { ReaderHeading } from "./ReaderHeading";
import { ReaderToolbar } from "./ReaderToolbar";
import { SidePanelFrame, togglePanel, type SidePanel } from "./SidePanelFrame";
import { ContentsPanel } from "./contents/ContentsPanel";
import { anchorElement } from "./contents/contentsEntries";
import { usePdfOutline } from "./contents/usePdfOutline";
import { SearchBar } from "./search/SearchBar";
import { useDocumentSearch } from "./search/useDocumentSearch";
import { ReadingSettingsPanel } from "./text/ReadingSettingsPanel";
import { TextPageView } from "./text/TextPageView";
import { useBookStyles } from "./text/useBookStyles";
import type { BookStyles } from "../library/conversion/documentTypes";
import { pageWeights, SlotHeights, spacerHeight, TextSlotTops } from "./text/textSlots";
import { useReadingSettings } from "./text/useReadingSettings";
import { useTextHighlights } from "./text/useTextHighlights";
import { BookmarksPanel } from "./bookmarks/BookmarksPanel";
import { toggleBookmarkAt } from "./bookmarks/bookmarkToggle";
import { NotesPanel } from "./notes/NotesPanel";
import { SnapshotsPanel } from "./snapshots/SnapshotsPanel";
import { readerPageEvent, useReaderZoomEvent } from "./keys/readerEvents";

export interface ReaderViewProps {
  book: Book;
  pdf: PdfDocument | null;
  textPages: readonly string[];
  outline: readonly OutlineEntry[];
  /** The page order the book declares, when it declares one. */
  pageDirection?: TextDirection;
  /** The converted book's own styling, when it brings any. */
  bookStyles?: BookStyles;
  area: boolean;
  showSearch: boolean;
  onSearch(open: boolean): void;
  onArea(on: boolean): void;
  onCapture(page: number, rect?: PageRect): void;
  onSelect(page: number, text: string, rects: PageRect[], surrounding?: string): void;
  onFocus(): void;
  /** Opens the designer on a quote of the text; absent while there is no designer. */
  onQuote?: (text: string) => void;
  onTimer(): void;
}

const noAnnotations: never[] = [];
const selectSetProgress = (state: AppStore) => state.setProgress;

// What the scroll handler, the restores and the wheel need from the latest render.
interface Geometry {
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

const noHeights = new Float64Array(0);

export function ReaderView(props: ReaderViewProps) {
  const { t, i18n } = useTranslation();
  const { pdf, textPages, area, showSearch } = props;
  // The offset changes with every scroll event and is read from the store when needed, so that a
  // scroll alone re-renders nothing.
  const book = useReaderBook(props.book);
  const setProgress = useAppStore(selectSetProgress);
  const reading = useReadingSettings();
  useBookStyles(props.bookStyles);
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
  const [panel, setPanel] = useState<SidePanel | null>(null);
  const [readingPanelOpen, setReadingPanelOpen] = useState(false);
  const [textWindow, setTextWindow] = useState<PageRange>(() => ({ first: page, last: page }));
  const [resumeShown, setResumeShown] = useState(() => showsResumeNotice(book.page));
  const [pageField, setPageField] = useState({ page, text: String(page) });
  if (pageField.page !== page) setPageField({ page, text: String(page) });
  const documentSearch = useDocumentSearch(pdf, textPages);
  const pdfContents = usePdfOutline(pdf);

  const rtl = directionOf(i18n.language) === "rtl";
  const spread = useSpreadOrder({ active: mode === "double", pdf, textPages, declared: props.pageDirection, interfaceDirection: rtl ? "rtl" : "ltr" });
  // The stage class of the double spread: its pages stand in the book's order.
  const doubleStage = spread === "rtl" ? "double-stage rtl-spread" : "double-stage";
  const step = pageStep(mode);
  const available = availableWidth(viewport.width, mode);
  const pageWidth = isPdf
    ? pdfPageWidth({ fit, availableWidth: available, viewportHeight: viewport.height, firstAspect: firstPageAspect(aspects), naturalWidth, zoom })
    : textPageWidth(available, reading.width);
  const shownZoom = effectiveZoom(pageWidth, naturalWidth);
  const pdfTops = useMemo(() => (isPdf ? pdfSlotTops(pageCount, pageWidth, aspects) : []), [isPdf, pageCount, pageWidth, aspects]);
  const fontSize = textFontSize(zoom);

  // Converted pages off screen in continuous mode stand as spacers of their known or estimated height.
  const [slotHeights] = useState(() => new SlotHeights());
  const [textTops] = useState(() => new TextSlotTops());
  const weights = useMemo(() => (isPdf ? [] : pageWeights(textPages)), [isPdf, textPages]);
  const textLayout = `${pageWidth}|${fontSize}|${reading.font}|${reading.lineHeight}`;
  const textHeights =
    !isPdf && mode === "continuous" ? slotHeights.heights(textLayout, { pageWidth, fontSize, lineHeight: reading.lineHeight }, weights) : noHeights;

  const geometry = useRef<Geometry>({ isPdf, mode, pageCount, pageWidth, tops: pdfTops, zoom, effectiveZoom: shownZoom, textHeights, textLayout });
  useLayoutEffect(() => {
    geometry.current = { isPdf, mode, pageCount, pageWidth, tops: pdfTops, zoom, effectiveZoom: shownZoom, textHeights, textLayout };
  });

  // Converted pages are measured from the document whenever their slot tops are needed.
  const currentTops = useCallback((): SlotTops => {
    if (geometry.current.isPdf) return geometry.current.tops;
    const stage = textStageRef.current;
    if (!stage) return [0];
    if (geometry.current.mode === "continuous") return textTops.of(stage, geometry.current.textHeights);
    const slots = Array.from(stage.querySelectorAll<HTMLElement>(":scope > .page-slot"));
    return measuredSlotTops(
      slots.map((slot) => slot.offsetTop),
      stage.scrollHeight,
    );
  }, [textTops]);

  // --- Restoring and holding the stored position --------------------------------------------
  const restore = useRef<RestoreState | null>(null);
  // The reader's own scrolls (restores) do not count: only the reader's hand holds pages back.
  const [scrolling] = useState<ScrollActivity>(() => ({ lastScrollAt: -Infinity }));
  const windowTopRef = useRef(0);
  const stageWindow = useRef<((scrollTop: number) => void) | null>(null);
  const textWindowRef = useRef(textWindow);
  // Slot tops of a converted book as the reader last saw them, to hold the page at the top in place
  // when pages above it mount or reflow.
  const seenTextTops = useRef<SlotTops | null>(null);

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
  }, [currentTops]);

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
    [currentTops, showWindowAt],
  );

  const send = useCallback(
    (event: RestoreEvent) => {
      if (restore.current) drive(advanceRestore(restore.current, event));
    },
    [drive],
  );

  const storedPosition = useCallback((): ReaderPosition => {
    const latest = currentBook(useAppStore.getState(), bookId)?.progress ?? props.book.progress;
    return { page: clampPage(latest.page, geometry.current.pageCount), offset: latest.offset };
  }, [bookId, props.book.progress]);

  // On mount and whenever the page width, the mode or a converted document's zoom changes, before
  // the screen is painted.
  const layoutKey = `${pageWidth}|${mode}|${isPdf ? "" : `${zoom}|${reading.font}|${reading.lineHeight}`}`;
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
  }, [currentTops, send, showWindowAt, slotHeights]);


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
  // What the toolbar's actions read when they run: the page and the rest as last drawn.
  const shown = { page, step, pageCount };
  const latestShown = useRef(shown);
  useLayoutEffect(() => {
    latest.current = props;
    latestShown.current = shown;
  });
  const onPageSelect = useCallback((at: number, text: string, rects: PageRect[], surrounding?: string) => latest.current.onSelect(at, text, rects, surrounding), []);
  const onPageCapture = useCallback((at: number, rect: PageRect) => latest.current.onCapture(at, rect), []);

  const bookmarked = isPageBookmarked(book.bookmarks, page);

  // An entry with an anchor in a converted book: once its page is shown, the anchor's element is
  // brought to the top of the viewport (24 px below it).
  const onContentsEntry = (entry: OutlineEntry) => {
    goToPage(entry.page);
    const anchor = entry.anchor;
    if (!anchor || isPdf) return;
    requestAnimationFrame(() => {
      const element = viewportRef.current;
      const pageElement = textStageRef.current?.querySelector(`.text-page[data-page="${clampPage(entry.page, pageCount)}"]`);
      const target = pageElement && anchorElement(pageElement, anchor);
      if (!element || !target) return;
      element.scrollTop += target.getBoundingClientRect().top - element.getBoundingClientRect().top - 24;
      syncProgressFromScroll();
    });
  };

  // --- Pages ---------------------------------------------------------------------------------------
  const textContinuous = !isPdf && mode === "continuous";
  const range = textContinuous
    ? textWindow
    : mountedPageRange({ mode, isPdf, pageCount, page, tops: pdfTops, scrollTop: windowTopRef.current, viewportHeight: viewport.height });
  const mounted = measured ? pagesInRange(range) : [];
  const mountedKey = mounted.length > 0 ? `${mounted[0]}-${mounted[mounted.length - 1]}` : "";
  const annotations = book.annotations ?? noAnnotations;
  const search = documentSearch.query;

  // Every mounted converted page and the stage are observed for size changes.
  useLayoutEffect(() => {
    const stage = textStageRef.current;
    if (isPdf || !stage) return;
    const observer = new ResizeObserver(onTextResize);
    observer.observe(stage);
    for (const slot of stage.querySelectorAll(":scope > .page-slot")) observer.observe(slot);
    return () => observer.disconnect();
  }, [isPdf, onTextResize, mountedKey, mode]);

  // Marks on converted pages show only while the search bar is open.
  useTextHighlights(textStageRef, !isPdf, annotations, showSearch ? search : "", `${mountedKey}|${mode}|${page}|${pageWidth}|${fontSize}|${reading.font}`);

  const pdfPageInputs = useMemo(
    () => pdf && { pdf, annotations, search, area, scrolling, onMeasure, onSelect: onPageSelect, onCapture: onPageCapture },
    [pdf, annotations, search, area, scrolling, onMeasure, onPageSelect, onPageCapture],
  );
  const pdfPage = (number: number) => pdfPageInputs && <PdfPageView {...pdfPageInputs} number={number} width={pageWidth} />;

  const label = (number: number) => <div className="page-label">{number}</div>;

  let stage;
  if (isPdf && mode === "continuous") {
    stage = pdfPageInputs && (
      <ContinuousPdfStage
        control={stageWindow}
        windowTop={windowTopRef}
        measured={measured}
        tops={pdfTops}
        pageWidth={pageWidth}
        viewportWidth={viewport.width}
        viewportHeight={viewport.height}
        page={pdfPageInputs}
      />
    );
  } else if (isPdf) {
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
      <div ref={textStageRef} className={mode === "double" ? `text-stage ${doubleStage}` : "text-stage"}>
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

  // What the heading and the toolbar do, through callbacks made once that read what was last drawn,
  // so that their memoised parts are drawn again only when what they show changes: a page turn
  // redraws the page field alone.
  const stable = useMemo(() => {
    const now = () => latestShown.current;
    return {
      onPanel: (pressed: SidePanel) => setPanel((open) => togglePanel(open, pressed)),
      onTimer: () => latest.current.onTimer(),
      onFocus: () => latest.current.onFocus(),
      onPrevious: () => goToPage(previousPageTarget(now().page, now().step, now().pageCount)),
      onNext: () => goToPage(nextPageTarget(now().page, now().step, now().pageCount)),
      onPageText: (text: string) => setPageField({ page: now().page, text }),
      onPageEntry: (text: string) => goToPage(pageEntryTarget(text, now().pageCount)),
      onZoom: (delta: number) => zoomBy([delta]),
      onFit: (choice: FitChoice) => {
        const patch = fitChoicePatch(choice);
        if (patch) setProgress(bookId, patch);
      },
      onMode: (next: ReadingMode) => setProgress(bookId, { mode: next }),
      onReadingSettings: () => setReadingPanelOpen((open) => !open),
      onSearch: () => latest.current.onSearch(!latest.current.showSearch),
      onBookmark: () => toggleBookmarkAt(bookId, now().page),
      onArea: () => latest.current.onArea(!latest.current.area),
      onFullSnapshot: () => latest.current.onCapture(now().page),
    };
  }, [bookId, goToPage, setProgress, zoomBy]);

  return (
    <section className="reader-shell">
      <ReaderHeading
        title={book.title}
        titleDirection={book.titleDirection}
        isPdf={isPdf}
        panel={panel}
        onPanel={stable.onPanel}
        onTimer={stable.onTimer}
        onFocus={stable.onFocus}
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
        onPrevious={stable.onPrevious}
        onNext={stable.onNext}
        onPageText={stable.onPageText}
        onPageEntry={stable.onPageEntry}
        onZoom={stable.onZoom}
        onFit={stable.onFit}
        onMode={stable.onMode}
        readingSettingsOpen={readingPanelOpen}
        onReadingSettings={stable.onReadingSettings}
        onSearch={stable.onSearch}
        onBookmark={stable.onBookmark}
        onArea={stable.onArea}
        onFullSnapshot={stable.onFullSnapshot}
      />
      {!isPdf && readingPanelOpen && <ReadingSettingsPanel reading={reading} />}
      {showSearch && (
        <SearchBar
          search={documentSearch}
          isPdf={isPdf}
          rtl={rtl}
          onStep={(delta) => {
            const result = documentSearch.step(delta);
            if (result) goToPage(result.page);
          }}
          onResult={goToPage}
          onClose={() => {
            documentSearch.setQuery("");
            props.onSearch(false);
          }}
        />
      )}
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
            {panel === "contents" && <ContentsPanel entries={isPdf ? pdfContents : props.outline} page={page} onEntry={onContentsEntry} />}
            {panel === "bookmarks" && <BookmarksPanel bookId={bookId} onGoTo={goToPage} />}
            {panel === "notes" && <NotesPanel bookId={bookId} onGoTo={goToPage} onMakeCard={props.onQuote} />}
            {panel === "snapshots" && <SnapshotsPanel bookId={bookId} pageCount={book.pageCount} onGoTo={goToPage} />}
          </SidePanelFrame>
        )}
      </div>
    </section>
  );
}
