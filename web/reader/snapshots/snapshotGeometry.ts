// The sizes of a page snapshot: the render scale of a resolution within the pixel budget, and the
// part of the rendered page that an area capture copies.
import type { PageRect } from "../../core/records";
import type { SnapshotDpi } from "../../core/shell/slots";

export type { SnapshotDpi };
export const snapshotDpis: readonly SnapshotDpi[] = [150, 300];

/** PDF units per inch: a page drawn at dpi / 72 has that many pixels per inch. */
export const pdfUnitsPerInch = 72;

// A huge page at 300 DPI would need a canvas of hundreds of millions of pixels, which the browser
// refuses or the machine cannot hold; such a page is drawn at the largest scale that fits.
export const snapshotPixelBudget = 40_000_000;

/**
 * The render scale of a page of this size (PDF units at scale 1) at the resolution: dpi / 72, or
 * less when the canvas, each side rounded up to whole pixels, would hold more than the budget.
 */
export function snapshotScale(pageWidth: number, pageHeight: number, dpi: number, budget = snapshotPixelBudget): number {
  const wanted = dpi / pdfUnitsPerInch;
  const area = pageWidth * pageHeight;
  if (!(area > 0)) return wanted;
  if (Math.ceil(pageWidth * wanted) * Math.ceil(pageHeight * wanted) <= budget) return wanted;
  // The largest s with (w·s + 1)(h·s + 1) ≤ budget: each side's rounding adds less than a pixel.
  const sides = pageWidth + pageHeight;
  const fitted = (-sides + Math.sqrt(sides * sides - 4 * area * (1 - budget))) / (2 * area);
  return Math.min(wanted, fitted);
}

export interface CropSource {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface CropPlan {
  /** The part of the rendered canvas that is copied, in its pixels. */
  source: CropSource;
  /** The size of the new canvas it is scaled to fill: never below one pixel in either direction. */
  width: number;
  height: number;
}

/** The area of a canvas of this size that the rectangle (fractions of the page box) covers. */
export function cropPlan(canvasWidth: number, canvasHeight: number, rect: PageRect): CropPlan {
  const source = {
    x: canvasWidth * rect.x,
    y: canvasHeight * rect.y,
    width: canvasWidth * rect.width,
    height: canvasHeight * rect.height,
  };
  return {
    source,
    width: Math.max(1, Math.round(source.width)),
    height: Math.max(1, Math.round(source.height)),
  };
}
