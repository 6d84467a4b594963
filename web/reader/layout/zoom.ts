// Zoom steps and the fit choice. A PDF step starts from the size shown (the effective zoom), so a
// step from a fitted page never jumps back to an old stored zoom.
import type { PageFit } from "./readerPosition";

export const zoomStepSize = 0.1;
export const pdfZoomRange = { min: 0.1, max: 8 } as const;
export const textZoomRange = { min: 0.6, max: 2.5 } as const;

export interface ZoomPatch {
  zoom: number;
  fit: "custom";
}

function steppedZoom(from: number, delta: number, range: { min: number; max: number }): number {
  return Math.max(range.min, Math.min(range.max, Math.round((from + delta) * 100) / 100));
}

export function pdfZoomStep(effectiveZoom: number, delta: number): ZoomPatch {
  return { zoom: steppedZoom(effectiveZoom, delta, pdfZoomRange), fit: "custom" };
}

// Converted documents scale their text only.
export function textZoomStep(zoom: number, delta: number): ZoomPatch {
  return { zoom: steppedZoom(zoom, delta, textZoomRange), fit: "custom" };
}

// Several wheel steps that arrived within one frame, applied in order as one patch. After the
// first step the fit is custom, so the effective zoom is the zoom itself.
export function coalescedZoomSteps(
  start: number,
  deltas: readonly number[],
  step: (from: number, delta: number) => ZoomPatch,
): ZoomPatch | null {
  let patch: ZoomPatch | null = null;
  for (const delta of deltas) patch = step(patch ? patch.zoom : start, delta);
  return patch;
}

// Ctrl+wheel: wheeling down (a positive vertical delta) zooms out.
export function wheelZoomDelta(deltaY: number): number {
  return deltaY > 0 ? -zoomStepSize : zoomStepSize;
}

export type FitChoice = "width" | "page" | "actual" | "custom";

export function zoomPercentLabel(zoom: number): string {
  return `${Math.round(zoom * 100)}%`;
}

export interface FitOption {
  value: FitChoice;
  // Translation key of the label; the custom option is labelled by its percentage instead.
  labelKey?: "fitWidth" | "fitPage" | "actualSize";
  label?: string;
}

export function fitOptions(fit: PageFit | string, zoom: number): FitOption[] {
  const options: FitOption[] = [
    { value: "width", labelKey: "fitWidth" },
    { value: "page", labelKey: "fitPage" },
    { value: "actual", labelKey: "actualSize" },
  ];
  if (fit === "custom") options.push({ value: "custom", label: zoomPercentLabel(zoom) });
  return options;
}

// The progress patch of a fit choice; choosing the shown custom option changes nothing.
export function fitChoicePatch(choice: FitChoice | string): { fit: PageFit; zoom?: number } | null {
  switch (choice) {
    case "width":
    case "page":
      return { fit: choice };
    case "actual":
      return { fit: "custom", zoom: 1 };
    default:
      return null;
  }
}
