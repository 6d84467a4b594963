// The one place that opens PDF documents with the pdf.js engine and renders their pages: the engine's
// worker set-up, opening with the packaged support data, page rendering and page covers.
import { getDocument, GlobalWorkerOptions, type PDFDocumentProxy } from "pdfjs-dist";
import workerUrl from "pdfjs-dist/build/pdf.worker.min.mjs?url";
import { coverWidth, encodeCover } from "./covers";
import { wholePixels } from "./pixels";
import { installStreamIteration } from "./streamIteration";

export type PdfDocument = PDFDocumentProxy;

/** The engine's worker, a same-origin module script among the packaged assets. */
export const pdfWorkerUrl: string = workerUrl;

/** Where the engine finds its support data; the build copies them there from the package. */
export const pdfAssetFolders = {
  cmaps: "/pdf-assets/cmaps/",
  standardFonts: "/pdf-assets/standard_fonts/",
  wasm: "/pdf-assets/wasm/",
} as const;

installStreamIteration();
GlobalWorkerOptions.workerSrc = pdfWorkerUrl;

/**
 * Opens a PDF from a copy of the bytes (the engine takes over the buffer it is given). Rejects with
 * the engine's own error, so callers can tell "PasswordException" and "InvalidPDFException" apart.
 * Document scripts never run: the engine's scripting stays at its default, off.
 */
export async function openPdf(bytes: Uint8Array, password?: string): Promise<PdfDocument> {
  const task = getDocument({
    data: bytes.slice(),
    password,
    cMapUrl: pdfAssetFolders.cmaps,
    cMapPacked: true,
    standardFontDataUrl: pdfAssetFolders.standardFonts,
    wasmUrl: pdfAssetFolders.wasm,
  });
  try {
    return await task.promise;
  } catch (error) {
    try {
      await task.destroy();
    } catch {
      // The open already failed; its error is the one that matters.
    }
    throw error;
  }
}

/** A new canvas holding page `pageNumber` (from 1) drawn at `scale`. */
export async function renderPageToCanvas(
  doc: PdfDocument,
  pageNumber: number,
  scale = 1,
): Promise<HTMLCanvasElement> {
  const page = await doc.getPage(pageNumber);
  const viewport = page.getViewport({ scale });
  const canvas = document.createElement("canvas");
  canvas.width = wholePixels(viewport.width);
  canvas.height = wholePixels(viewport.height);
  await page.render({ canvas, viewport }).promise;
  return canvas;
}

/** WebP data URL of the page drawn 200 px wide, its height in the page's aspect. */
export async function makePdfCover(doc: PdfDocument, pageNumber = 1): Promise<string> {
  const page = await doc.getPage(pageNumber);
  const width = page.getViewport({ scale: 1 }).width;
  const canvas = await renderPageToCanvas(doc, pageNumber, coverWidth / width);
  return encodeCover(canvas, 0.82);
}
