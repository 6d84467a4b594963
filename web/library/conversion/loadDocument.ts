// Turns a stored non-PDF book into pages, outline and title, in slices that keep the window
// responsive; runs at import, and at an opening only when the kept pages cannot be used.

import type { ConvertedFormat, LoadedDocument } from "./documentTypes";
import { documentToNodePieces } from "./documentToHtml";
import { firstHeading, headingsOutlineInSlices } from "./outline";
import { PageCutter, pageBudget } from "./paginate";
import { Slicer, type ProgressReport } from "./slices";
import { loadEpubDocument } from "../epub/epubDocument";

/** What a caller may follow of a conversion. */
export interface ConversionWatch {
  /** Progress from 0 to 1, at most once a slice. */
  progress?: ProgressReport;
  /** Told how many times the work gave the event loop back. */
  slices?(turns: number): void;
  /** The longest slice in milliseconds (0: a turn back at every step). */
  sliceMs?: number;
}

// Cutting the pages is most of the work; the outline the rest.
const cutShare = 0.9;

export async function loadDocument(format: ConvertedFormat, bytes: Uint8Array, watch: ConversionWatch = {}): Promise<LoadedDocument> {
  const slicer = new Slicer(watch.progress, watch.sliceMs);
  try {
    if (format === "epub") return await loadEpubDocument(bytes, slicer);
    // Same pages as paginateHtml(documentToHtml(...)), without serialising and parsing the book again.
    const pieces = await documentToNodePieces(format, bytes, slicer);
    const cutter = new PageCutter(pageBudget);
    for (const [index, piece] of pieces.entries()) {
      const nodes = Array.from(piece().childNodes);
      for (const [at, node] of nodes.entries()) {
        cutter.add(node);
        await slicer.breathe(((index + (at + 1) / nodes.length) / pieces.length) * cutShare);
      }
      await slicer.breathe(((index + 1) / pieces.length) * cutShare);
    }
    const pages = cutter.finish();
    const outline = await headingsOutlineInSlices(pages, slicer, (share) => cutShare + share * (1 - cutShare));
    slicer.progress(1);
    return { pages, outline, title: firstHeading(pages), author: "" };
  } finally {
    watch.slices?.(slicer.turns);
  }
}
