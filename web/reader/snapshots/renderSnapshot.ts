// Draws the picture of a snapshot: the page rendered afresh at the chosen resolution (within the
// pixel budget), an area copied out of it when one was dragged, and the PNG encoded once, so the
// preview, the clipboard and the kept record all show the same bytes.
import type { PageRect } from "../../core/records";
import type { SnapshotPicture } from "../../core/shell/slots";
import { renderPageToCanvas, type PdfDocument } from "../../library/pdf/engine";
import { canvasToBlob, pngDataUrl } from "./snapshotEncoding";
import { cropPlan, snapshotScale, type SnapshotDpi } from "./snapshotGeometry";

// A canvas's pixels are given back at once rather than at the next collection.
function release(canvas: HTMLCanvasElement) {
  canvas.width = 0;
  canvas.height = 0;
}

function cropped(rendered: HTMLCanvasElement, rect: PageRect): HTMLCanvasElement {
  const plan = cropPlan(rendered.width, rendered.height, rect);
  const canvas = document.createElement("canvas");
  canvas.width = plan.width;
  canvas.height = plan.height;
  const context = canvas.getContext("2d");
  if (!context) throw new Error("No 2D context for the snapshot");
  const { x, y, width, height } = plan.source;
  context.drawImage(rendered, x, y, width, height, 0, 0, plan.width, plan.height);
  return canvas;
}

/** Renders the page (or the area of it) at the resolution; rejects when it cannot be drawn or encoded. */
export async function renderSnapshot(pdf: PdfDocument, pageNumber: number, rect: PageRect | undefined, dpi: SnapshotDpi): Promise<SnapshotPicture> {
  const page = await pdf.getPage(pageNumber);
  const natural = page.getViewport({ scale: 1 });
  const rendered = await renderPageToCanvas(pdf, pageNumber, snapshotScale(natural.width, natural.height, dpi));
  let canvas = rendered;
  try {
    if (rect) {
      canvas = cropped(rendered, rect);
      release(rendered);
    }
    const png = await canvasToBlob(canvas, "image/png");
    return { canvas, png, image: await pngDataUrl(png) };
  } catch (error) {
    release(canvas);
    release(rendered);
    throw error;
  }
}
