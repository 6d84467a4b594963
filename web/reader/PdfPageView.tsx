// One page of an opened PDF inside a reader slot: the canvas within its pixel budget, the engine's
// text layer over it, highlight rectangles, the loading or error cover and the area-capture layer.
import { memo, useEffect, useLayoutEffect, useRef, useState, type ClipboardEvent as ReactClipboardEvent, type MouseEvent as ReactMouseEvent, type PointerEvent as ReactPointerEvent } from "react";
import { useTranslation } from "react-i18next";
import { TextLayer, type PDFDocumentProxy, type PDFPageProxy } from "pdfjs-dist";
import type { Annotation, PageRect } from "../core/records";
import { canvasPixelRatio, canvasSize } from "./layout/pageCanvas";
import { defaultPageAspect } from "./layout/pageSize";
import { dragRect, isCaptureLargeEnough, pagePoint, selectionPageRects } from "./layout/pageRects";
import { fitGlyphSpans } from "./pdfText/fitGlyphSpans";
import { uprightMirroredSpans, type RawDims } from "./pdfText/mirroredSpans";
import { readPdfPage } from "./pdfText/pageReading";
import type { PageTextLayer } from "./pdfText/pageTextLayer";
import { sameRange, selectedReading, type Drag } from "./pdfText/selectionReading";
import { searchMarkRects } from "./search/pdfSearchMarks";
// The engine's own rules (its text layer among them) come with the first PDF page, not the first screen.
import "pdfjs-dist/web/pdf_viewer.css";
import "./search/searchMarks.css";

export interface PdfPageViewProps {
  pdf: PDFDocumentProxy;
  number: number;
  width: number;
  annotations: readonly Annotation[];
  search: string;
  area: boolean;
  // Absent: the page never waits for scrolling to settle.
  scrolling?: ScrollActivity;
  /** The page stands outside the rendering window and waits without drawing. */
  held?: boolean;
  /** Told when the page begins to draw or a capture begins on it: its elements are then its own. */
  onBegin?(page: number): void;
  onMeasure(page: number, aspect: number): void;
  /** `surrounding`: the page's reading, where the sentence around the selection is found. */
  onSelect(page: number, text: string, rects: PageRect[], surrounding?: string): void;
  onCapture(page: number, rect: PageRect): void;
}

/** When the reader last scrolled, shared by the reader view with its pages. */
export interface ScrollActivity {
  lastScrollAt: number;
}

// A page starts drawing once the reader has not scrolled for this long; a mounted page off
// screen waits at least the longer delay. No page waits longer than the last one after it was
// mounted: a slow, steady scroll never pauses, and its pages must still be drawn.
const scrollSettleMs = 60;
const offscreenDelayMs = 150;
const longestWaitMs = 200;

// Whether any part of the page box shows inside the reader's scrolling viewport.
function isOnScreen(box: HTMLElement | null): boolean {
  if (!box) return false;
  const scroller = box.closest(".pdf-viewport") ?? document.documentElement;
  const view = scroller.getBoundingClientRect();
  const rect = box.getBoundingClientRect();
  return rect.bottom > view.top && rect.top < view.bottom && rect.right > view.left && rect.left < view.right;
}

// The engine rejects a cancelled render or text layer with one of these.
function isCancellation(error: unknown): boolean {
  const name = (error as { name?: string } | null)?.name;
  return name === "RenderingCancelledException" || name === "AbortException";
}

const neverScrolled: ScrollActivity = { lastScrollAt: -Infinity };

// The failure text of a page; the translation is asked for only by a page that failed.
function RenderError() {
  const { t } = useTranslation();
  return <span>{t("renderError")}</span>;
}

function PdfPageViewImpl({ pdf, number, width, annotations, search, area, scrolling = neverScrolled, held = false, onBegin, onMeasure, onSelect, onCapture }: PdfPageViewProps) {
  const boxRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const textRef = useRef<HTMLDivElement>(null);
  const [aspect, setAspect] = useState(defaultPageAspect);
  const [rendered, setRendered] = useState(false);
  const [failed, setFailed] = useState(false);
  const dragStart = useRef<{ x: number; y: number } | null>(null);
  // The page as the engine gave it to this view, once it was read for drawing.
  const readPage = useRef<PDFPageProxy | null>(null);
  const [dragged, setDragged] = useState<PageRect | null>(null);
  const [searchMarks, setSearchMarks] = useState<PageRect[]>([]);
  // The drawn page's reading beside its text layer: what leaves the page as text comes from it.
  const pageText = useRef<PageTextLayer | null>(null);
  // Where the last mouse drag over the page began, and the drag with the range it left, for a later copy.
  const pressedAt = useRef<{ x: number; y: number } | null>(null);
  const lastDrag = useRef<{ drag: Drag; range: Range } | null>(null);

  // A page that leaves the view lets the engine drop its parsed drawing (once any render has
  // stopped), and its canvas gives its pixels back at once instead of at the next collection. A page
  // that passed by without being read is not asked for only to be dropped, and its canvas, never
  // sized, stays as it was made.
  useLayoutEffect(() => {
    const canvas = canvasRef.current;
    return () => {
      const page = readPage.current;
      readPage.current = null;
      if (!page) return;
      void Promise.resolve().then(() => page.cleanup());
      if (canvas) {
        canvas.width = 0;
        canvas.height = 0;
      }
    };
  }, [pdf, number]);

  // Layout effect: the cover must be back before a new width is painted over an old canvas.
  useLayoutEffect(() => {
    let cancelled = false;
    let renderTask: { cancel(): void; promise: Promise<void> } | null = null;
    let textLayer: TextLayer | null = null;
    setRendered(false);
    setFailed(false);

    const fail = (error: unknown) => {
      if (cancelled || isCancellation(error)) return;
      setFailed(true);
    };

    const draw = () =>
      pdf
      .getPage(number)
      .then(async (page) => {
        readPage.current = page;
        if (cancelled) return;
        const natural = page.getViewport({ scale: 1 });
        const pageAspect = natural.height / natural.width;
        setAspect(pageAspect);
        onMeasure(number, pageAspect);

        const k = width / natural.width;
        const viewport = page.getViewport({ scale: k });
        const ratio = canvasPixelRatio(window.devicePixelRatio, viewport.width, viewport.height);
        const canvas = canvasRef.current;
        const text = textRef.current;
        if (!canvas || !text) return;
        const size = canvasSize(viewport.width, viewport.height, ratio);
        canvas.width = size.width;
        canvas.height = size.height;
        const task = page.render({ canvas, viewport, transform: [ratio, 0, 0, ratio, 0, 0] });
        renderTask = task;
        // A page left while its text is read never awaits its drawing; the cancelled drawing must not go unhandled.
        task.promise.catch(() => {});

        text.replaceChildren();
        pageText.current = null;
        text.style.setProperty("--scale-factor", String(k));
        text.style.setProperty("--total-scale-factor", String(k));
        // One read of the text serves both the layer and the reading, so their items agree.
        const content = await page.getTextContent();
        if (cancelled) return;
        const layer = new TextLayer({ textContentSource: content, container: text, viewport });
        textLayer = layer;
        await Promise.all([task.promise, layer.render()]);
        if (cancelled) return;
        uprightMirroredSpans(layer.textDivs, content.items, viewport.rawDims as RawDims);
        if (viewport.rotation % 360 === 0) fitGlyphSpans(layer.textDivs, content.items, k);
        pageText.current = { reading: readPdfPage(content.items), divs: layer.textDivs };
        setRendered(true);
      })
      .catch(fail);

    // A page on screen draws at once unless the reader is scrolling; one only near the screen
    // waits a moment. Pages that pass by during a fast scroll leave before they start.
    let started = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const start = () => {
      if (started || cancelled) return;
      started = true;
      onBegin?.(number);
      void draw();
    };
    const mountedAt = performance.now();
    const startWhenSettled = () => {
      const now = performance.now();
      const since = now - scrolling.lastScrollAt;
      const left = longestWaitMs - (now - mountedAt);
      if (since >= scrollSettleMs || left <= 0) start();
      else timer = setTimeout(startWhenSettled, Math.min(scrollSettleMs - since, left));
    };
    // A page held outside the window draws only once it is back inside.
    if (!held) {
      if (isOnScreen(boxRef.current)) startWhenSettled();
      else timer = setTimeout(startWhenSettled, offscreenDelayMs);
    }

    return () => {
      cancelled = true;
      clearTimeout(timer);
      renderTask?.cancel();
      textLayer?.cancel();
    };
  }, [pdf, number, width, onMeasure, scrolling, held, onBegin]);

  // Marks are boxes over the matched letters, drawn beside the text layer: wrapping the letters in
  // elements would break Arabic joining and move the glyphs.
  useEffect(() => {
    const layer = pageText.current;
    const box = boxRef.current;
    setSearchMarks(rendered && layer && box ? searchMarkRects(layer, box, search) : []);
  }, [search, rendered]);

  // The selection inside this page as the reader reads it, or null when it is not wholly here.
  const selectionHere = (): { text: string; range: Range } | null => {
    const box = boxRef.current;
    const selection = document.getSelection();
    if (!box || !selection || selection.rangeCount === 0) return null;
    const range = selection.getRangeAt(0);
    if (!box.contains(range.startContainer) || !box.contains(range.endContainer)) return null;
    const layer = pageText.current;
    const last = lastDrag.current;
    const drag = last && sameRange(last.range, range) ? last.drag : undefined;
    const text = layer ? selectedReading(layer, range, drag) : selection.toString();
    return { text, range };
  };

  // Ctrl+C and the context menu's copy take the reading's words, not the layer's spans.
  const handleCopy = (event: ReactClipboardEvent) => {
    const here = selectionHere();
    if (!here || !here.text) return;
    event.clipboardData.setData("text/plain", here.text);
    event.preventDefault();
  };


  const handleMouseDown = (event: ReactMouseEvent) => {
    pressedAt.current = { x: event.clientX, y: event.clientY };
  };

  const handleMouseUp = (event: ReactMouseEvent) => {
    if (area) return;
    const box = boxRef.current;
    const selection = document.getSelection();
    const from = pressedAt.current;
    pressedAt.current = null;
    lastDrag.current = from && selection && selection.rangeCount > 0 ? { drag: { from, to: { x: event.clientX, y: event.clientY } }, range: selection.getRangeAt(0).cloneRange() } : null;
    const here = selectionHere();
    if (!box || !here || !here.text.trim()) return;
    const rects = selectionPageRects(Array.from(here.range.getClientRects()), box.getBoundingClientRect());
    onSelect(number, here.text, rects, pageText.current?.reading.text);
  };

  const pointAt = (event: ReactPointerEvent) => {
    const box = boxRef.current;
    return pagePoint(event.clientX, event.clientY, box ? box.getBoundingClientRect() : { left: 0, top: 0, width: 0, height: 0 });
  };

  const handlePointerDown = (event: ReactPointerEvent<HTMLDivElement>) => {
    onBegin?.(number);
    const point = pointAt(event);
    dragStart.current = point;
    setDragged({ x: point.x, y: point.y, width: 0, height: 0 });
    event.currentTarget.setPointerCapture?.(event.pointerId);
  };

  const handlePointerMove = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (!dragStart.current) return;
    setDragged(dragRect(dragStart.current, pointAt(event)));
  };

  const handlePointerUp = (event: ReactPointerEvent<HTMLDivElement>) => {
    const start = dragStart.current;
    dragStart.current = null;
    setDragged(null);
    if (!start) return;
    const rect = dragRect(start, pointAt(event));
    if (isCaptureLargeEnough(rect)) onCapture(number, rect);
  };

  const handlePointerCancel = () => {
    dragStart.current = null;
    setDragged(null);
  };

  const pageAnnotations = annotations.filter((annotation) => annotation.page === number);

  return (
    <div
      ref={boxRef}
      className={rendered ? "pdf-page rendered" : "pdf-page"}
      data-page={number}
      dir="ltr"
      style={{ width, height: width * aspect }}
      onMouseDown={handleMouseDown}
      onMouseUp={handleMouseUp}
      onCopy={handleCopy}
    >
      <canvas ref={canvasRef} />
      {searchMarks.length > 0 && (
        <div className="search-marks">
          {searchMarks.map((rect, i) => (
            <div key={i} className="search-mark" style={{ left: `${rect.x * 100}%`, top: `${rect.y * 100}%`, width: `${rect.width * 100}%`, height: `${rect.height * 100}%` }} />
          ))}
        </div>
      )}
      <div ref={textRef} className="textLayer" />
      <div className="annotation-layer">
        {pageAnnotations.flatMap((annotation) =>
          annotation.rects.map((rect, i) => (
            <div
              key={`${annotation.id}-${i}`}
              className={`highlight-rect ${annotation.color}`}
              style={{ left: `${rect.x * 100}%`, top: `${rect.y * 100}%`, width: `${rect.width * 100}%`, height: `${rect.height * 100}%` }}
            />
          )),
        )}
      </div>
      {!rendered && (
        <div className="page-loading">{failed ? <RenderError /> : <span className="spinner" aria-hidden="true" />}</div>
      )}
      {area && (
        <div
          className="capture-layer"
          onPointerDown={handlePointerDown}
          onPointerMove={handlePointerMove}
          onPointerUp={handlePointerUp}
          onPointerCancel={handlePointerCancel}
        >
          {dragged && (
            <div
              className="capture-selection"
              style={{ left: `${dragged.x * 100}%`, top: `${dragged.y * 100}%`, width: `${dragged.width * 100}%`, height: `${dragged.height * 100}%` }}
            />
          )}
        </div>
      )}
    </div>
  );
}

// Pages re-render only when their own inputs change, never because the reader scrolled.
export const PdfPageView = memo(PdfPageViewImpl);
