// Turns a stored non-PDF book into pages, outline and title; runs at import and at every opening.

import type { ConvertedFormat, LoadedDocument } from "./documentTypes";
import { documentToHtml } from "./documentToHtml";
import { firstHeading, headingsOutline } from "./outline";
import { paginateHtml } from "./paginate";
import { loadEpubDocument } from "../epub/epubDocument";

export async function loadDocument(format: ConvertedFormat, bytes: Uint8Array): Promise<LoadedDocument> {
  if (format === "epub") return loadEpubDocument(bytes);
  const pages = paginateHtml(await documentToHtml(format, bytes));
  return { pages, outline: headingsOutline(pages), title: firstHeading(pages), author: "" };
}
