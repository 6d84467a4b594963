// Turns a stored non-PDF book into pages, outline and title; runs at import and at every opening.

import type { ConvertedFormat, LoadedDocument } from "./documentTypes";
import { documentToNodes } from "./documentToHtml";
import { firstHeading, headingsOutline } from "./outline";
import { paginateNodes } from "./paginate";
import { loadEpubDocument } from "../epub/epubDocument";

export async function loadDocument(format: ConvertedFormat, bytes: Uint8Array): Promise<LoadedDocument> {
  if (format === "epub") return loadEpubDocument(bytes);
  // Same pages as paginateHtml(documentToHtml(...)), without serialising and parsing the book again.
  const pages = paginateNodes((await documentToNodes(format, bytes)).childNodes);
  return { pages, outline: headingsOutline(pages), title: firstHeading(pages), author: "" };
}
