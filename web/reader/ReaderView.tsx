// The reader of the open book: its pages in the continuous, single or double layout at a fitted or
// custom size, the reading position kept in step with scrolling, the heading, toolbar, notices and
// side panel. A continuous PDF mounts only the pages of its rendering window.
import "./reader.css";
import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type RefObject } from "react";
import { useTranslation } from "react-i18next";
import { Crop, X } from "lucide-react";
import { directionOf } from "../core/i18n/i18n";
import { clampPage } from "../core/progress";
import type { Book, PageRect, ReadingMode, TextDirection } from "../core/records";
import { useAppStore, type AppStore } from "../core/store";
import type { OutlineEntry } from "../library/conversion/documentTypes";
import type { PdfDocument } from "../library/pdf/engine";

import { nextPageTarget, pageEntryTarget, previousPageTarget, showsResumeNotice } from "./layout/pageNavigation";
import { availableWidth, defaultNaturalWidth, effectiveZoom, initialViewport, pageStep, pdfPageWidth, textFontSize, textPageWidth } from "./layout/pageSize";
import { useReaderBook } from "./layout/readerBook";
import { latestProgress, ShownPageContext, useShownPage, useStoredPage } from "./layout/shownPage";
import { useSpreadOrder } from "./layout/useSpreadOrder";
import { firstPageAspect, measuredSlotTops, pdfSlotTops, type SlotTops } from "./layout/slotTops";
import { usePositionRestore, type Geometry } from "./layout/usePositionRestore";
import { useRenderWindow } from "./layout/useRenderWindow";
import { useWheelZoom } from "./layout/useWheelZoom";
import { coalescedZoomSteps, fitChoicePatch, pdfZoomStep, textZoomStep, type FitChoice } from "./layout/zoom";
import { PageStage } from "./PageStage";
import { type ScrollActivity } from "./PdfPageView";
import { ReaderHeading } from "./ReaderHeading";
import { ReaderToolbar } from "./ReaderToolbar";
import { SidePanelFrame, togglePanel, type SidePanel } from "./SidePanelFrame";
import { ContentsPanel } from "./contents/ContentsPanel";
import { anchorElement } from "./contents/contentsEntries";
import { usePdfOutline } from "./contents/usePdfOutline";
import { SearchBar } from "./search/SearchBar";
import { useDocumentSearch } from "./search/useDocumentSearch";
import { ReadingSettingsPanel } from "./text/ReadingSettingsPanel";
import { useBookStyles } from "./text/useBookStyles";
import type { BookStyles } from "../library/conversion/documentTypes";
import { pageWeights, SlotHeights, TextSlotTops } from "./text/textSlots";
import { useReadingSettings } from "./text/useReadingSettings";
import { BookmarksPanel } from "./bookmarks/BookmarksPanel";
import { toggleBookmarkAt } from "./bookmarks/bookmarkToggle";
import { NotesPanel } from "./notes/NotesPanel";
import { SnapshotsPanel } from "./snapshots/SnapshotsPanel";
import { readerPageEvent, useReaderZoomEvent } from "./keys/readerEvents"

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

const selectSetProgress = (state: AppStore) => state.setProgress;

const noHeights = new Float64Array(0);

// The page is read here and handed down by context: a scroll that passes pages draws only what shows
// the page (the toolbar's page field, a paged stage, the contents), not the reader's body.
export function ReaderView(props: ReaderViewProps) {
  const page = useStoredPage(props.book, props.pdf ? props.pdf.numPages : props.textPages.length);
  const shownPage = useRef(page);
  useLayoutEffect(() => {
    shownPage.current = page;
  });
  return (
    <ShownPageContext.Provider value={page}>
      <ReaderBody {...props} shownPage={shownPage} />
    </ShownPageContext.Provider>
  );
}

interface ReaderBodyProps extends ReaderViewProps {
  /** The page as last drawn, for the actions that start from it. */
  shownPage: RefObject<number>;
}

const ReaderBody = memo(function ReaderBody(props: ReaderBodyProps) {
  const { t, i18n } = useTranslation();
  const { pdf, textPages, area, showSearch, shownPage } = props;
  // The position changes with every scroll event and is read from the store when needed, so that a
  // scroll alone re-renders nothing.
  const book = useReaderBook(props.book);
  const setProgress = useAppStore(selectSetProgress);
  const reading = useReadingSettings();
  useBookStyles(props.bookStyles);
  const bookId = book.id;
  const { mode, fit, zoom } = book;
  const isPdf = pdf !== null;
  const pageCount = pdf ? pdf.numPages : textPages.length;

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
  const [resumeShown, setResumeShown] = useState(() => showsResumeNotice(latestProgress(useAppStore.getState(), props.book).page));
  const documentSearch = useDocumentSearch(pdf, textPages);
  const pdfContents = usePdfOutline(pdf);

  const rtl = directionOf(i18n.language) === "rtl";
  const spread = useSpreadOrder({ active: mode === "double", pdf, textPages, declared: props.pageDirection, interfaceDirection: rtl ? "rtl" : "ltr" });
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

  const { textWindow, windowTopRef, stageWindow, showWindowAt } = useRenderWindow({ page: shownPage.current, geometry, viewportRef, currentTops });

  // --- Restoring and holding the stored position --------------------------------------------
  // The reader's own scrolls (restores) do not count: only the reader's hand holds pages back.
  const [scrolling] = useState<ScrollActivity>(() => ({ lastScrollAt: -Infinity }));

  // The position is restored again whenever this changes.
  const layoutKey = `${pageWidth}|${mode}|${isPdf ? "" : `${zoom}|${reading.font}|${reading.lineHeight}`}`;
  const { send, onTextResize, syncProgressFromScroll } = usePositionRestore({
    bookId,
    bookProgress: props.book.progress,
    geometry,
    viewportRef,
    textStageRef,
    currentTops,
    showWindowAt,
    layoutKey,
    firstPageRead,
    pdfTops,
    slotHeights,
    scrolling,
    setProgress,
  });

  // A listener of its own follows the scroll: React's would make an event object at each scroll
  // event for a handler that reads none of it.
  useLayoutEffect(() => {
    const element = viewportRef.current;
    if (!element) return;
    element.addEventListener("scroll", syncProgressFromScroll, { passive: true });
    return () => element.removeEventListener("scroll", syncProgressFromScroll);
  }, [syncProgressFromScroll]);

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

  useWheelZoom(viewportRef, zoomBy);

  // --- Callbacks to the pages, stable so that pages do not re-render on a scroll ------------------
  const latest = useRef(props);
  // What the toolbar's actions read when they run: the page and the rest as last drawn.
  const shown = { step, pageCount };
  const latestShown = useRef(shown);
  useLayoutEffect(() => {
    latest.current = props;
    latestShown.current = shown;
  });
  const onPageSelect = useCallback((at: number, text: string, rects: PageRect[], surrounding?: string) => latest.current.onSelect(at, text, rects, surrounding), []);
  const onPageCapture = useCallback((at: number, rect: PageRect) => latest.current.onCapture(at, rect), []);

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


  // What the heading and the toolbar do, through callbacks made once that read what was last drawn,
  // so that their memoised parts are drawn again only when what they show changes: a page turn
  // redraws the page field alone.
  const stable = useMemo(() => {
    const now = () => ({ page: shownPage.current, ...latestShown.current });
    return {
      onPanel: (pressed: SidePanel) => setPanel((open) => togglePanel(open, pressed)),
      onTimer: () => latest.current.onTimer(),
      onFocus: () => latest.current.onFocus(),
      onPrevious: () => goToPage(previousPageTarget(now().page, now().step, now().pageCount)),
      onNext: () => goToPage(nextPageTarget(now().page, now().step, now().pageCount)),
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
  }, [bookId, goToPage, setProgress, shownPage, zoomBy]);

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
        pageCount={pageCount}
        pageLabel={t("page")}
        mode={mode}
        fit={fit}
        zoom={zoom}
        bookmarks={book.bookmarks}
        area={area}
        onPrevious={stable.onPrevious}
        onNext={stable.onNext}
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
        <ResumeNotice
          onRestart={() => {
            goToPage(1);
            setResumeShown(false);
          }}
          onClose={() => setResumeShown(false)}
        />
      )}
      <div className="reader-body">
        {/* Focusable, so the arrow and page keys scroll the book once the focus has left the controls. */}
        <div ref={viewportRef} className="pdf-viewport" dir="ltr" tabIndex={0} role="region" aria-label={book.title}>
          <PageStage
            {...{ pdf, textPages, mode, pageCount, measured, viewport, viewportRef, pageWidth, fontSize, reading, pdfTops, spread, step }}
            {...{ textWindow, windowTopRef, stageWindow, textStageRef, textHeights, layoutKey, showSearch, area, scrolling }}
            {...{ onMeasure, onPageSelect, onPageCapture, onTextResize }}
            annotations={book.annotations}
            search={documentSearch.query}
          />
        </div>
        {panel && (
          <SidePanelFrame panel={panel} onClose={() => setPanel(null)}>
            {panel === "contents" && <ShownContents entries={isPdf ? pdfContents : props.outline} onEntry={onContentsEntry} />}
            {panel === "bookmarks" && <BookmarksPanel bookId={bookId} onGoTo={goToPage} />}
            {panel === "notes" && <NotesPanel bookId={bookId} onGoTo={goToPage} onMakeCard={props.onQuote} />}
            {panel === "snapshots" && <SnapshotsPanel bookId={bookId} pageCount={book.pageCount} onGoTo={goToPage} />}
          </SidePanelFrame>
        )}
      </div>
    </section>
  );
});

function ResumeNotice({ onRestart, onClose }: { onRestart(): void; onClose(): void }) {
  const { t } = useTranslation();
  const page = useShownPage();
  return (
    <div className="reader-notice resume-notice" role="status">
      <span>{t("resumeAt", { page })}</span>
      <button type="button" className="text-button" onClick={onRestart}>
        {t("restart")}
      </button>
      <button type="button" className="icon-button" title={t("close")} aria-label={t("close")} onClick={onClose}>
        <X size={16} />
      </button>
    </div>
  );
}

function ShownContents(props: { entries: readonly OutlineEntry[]; onEntry(entry: OutlineEntry): void }) {
  return <ContentsPanel {...props} page={useShownPage()} />;
}
