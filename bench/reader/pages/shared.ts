// What both benchmark pages offer the benchmark: open a PDF at a page, and the scrolling element.
export interface BenchViewer {
  /** Milliseconds from opening the document to that page drawn. */
  open(bytes: Uint8Array, page: number): Promise<number>;
  scroller(): HTMLElement;
}

declare global {
  interface Window {
    benchViewer?: BenchViewer;
  }
}

export function waitForSelector(selector: string): Promise<void> {
  return new Promise((resolve) => {
    const check = () => (document.querySelector(selector) ? resolve() : requestAnimationFrame(check));
    check();
  });
}
