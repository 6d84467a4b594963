// The canvas size of a rendered PDF page: the display's pixel ratio, capped at 2 and at a pixel
// budget, so that no page canvas holds more than about twelve million pixels.
export const canvasPixelBudget = 12_000_000;
export const maxCanvasPixelRatio = 2;

export function canvasPixelRatio(devicePixelRatio: number | undefined, cssWidth: number, cssHeight: number): number {
  const display = devicePixelRatio && Number.isFinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1;
  const area = cssWidth * cssHeight;
  const budget = area > 0 ? Math.sqrt(canvasPixelBudget / area) : maxCanvasPixelRatio;
  return Math.min(display, maxCanvasPixelRatio, budget);
}

export function canvasSize(cssWidth: number, cssHeight: number, ratio: number): { width: number; height: number } {
  return { width: Math.ceil(cssWidth * ratio), height: Math.ceil(cssHeight * ratio) };
}
