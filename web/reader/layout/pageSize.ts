// How wide the reader draws a page: the width available in each mode, the fitted or custom PDF
// width, the width of a converted page, and the zoom and text size that follow from it.
import type { PageFit } from "./readerPosition";

export const defaultPageAspect = 1.414;
export const defaultNaturalWidth = 595;
export const pageGap = 28;
export const textBaseFontSize = 17;
export const minPageWidth = 100;
export const initialViewport = { width: 800, height: 700 };

export const readingWidths = { narrow: 600, medium: 760, wide: 980 } as const;
export type ReadingWidth = keyof typeof readingWidths;

// Pages moved by the previous and next buttons, and pages side by side.
export function pageStep(mode: string): 1 | 2 {
  return mode === "double" ? 2 : 1;
}

export function availableWidth(viewportWidth: number, mode: string): number {
  return mode === "double"
    ? Math.max(minPageWidth, (viewportWidth - 88) / 2)
    : Math.max(minPageWidth, viewportWidth - 72);
}

export interface PdfWidthInput {
  fit: PageFit | string;
  availableWidth: number;
  viewportHeight: number;
  // Aspect (height / width) of page 1, defaultPageAspect until it has been read.
  firstAspect: number;
  // Width of page 1 at scale 1 in PDF units, defaultNaturalWidth until it has been read.
  naturalWidth: number;
  zoom: number;
}

// An unknown fit is drawn as "width", the fit every new book starts with.
export function pdfPageWidth(input: PdfWidthInput): number {
  switch (input.fit) {
    case "custom":
      return input.naturalWidth * input.zoom;
    case "page":
      return Math.max(minPageWidth, Math.min(input.availableWidth, (input.viewportHeight - 60) / input.firstAspect));
    default:
      return input.availableWidth;
  }
}

// A converted page is as wide as the reading width allows; its fit is ignored. An unknown
// reading width counts as "medium".
export function textPageWidth(available: number, width: ReadingWidth | string): number {
  const limit = readingWidths[width as ReadingWidth] ?? readingWidths.medium;
  return Math.min(available, limit);
}

// The zoom the reader actually shows a PDF at, whatever the fit.
export function effectiveZoom(pageWidth: number, naturalWidth: number): number {
  return pageWidth / naturalWidth;
}

// Text size of a converted page in px, rounded to a tenth.
export function textFontSize(zoom: number): number {
  return Math.round(textBaseFontSize * zoom * 10) / 10;
}
