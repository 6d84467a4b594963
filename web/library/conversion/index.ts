// Document conversion for the import and the reader: bytes of a non-PDF book to sanitised pages.

export type { ConvertedFormat, LoadedDocument, OutlineEntry } from "./documentTypes";
export { DocumentError, emptyDocument, invalidDocument, invalidEpub, type DocumentErrorCode } from "./documentErrors";
export { decodeText } from "./decodeText";
export { escapeHtml, htmlToText } from "./htmlText";
export { textToHtml } from "./textToHtml";
export { sanitizeHtml } from "./sanitize";
export { containerThreshold, flattenBlocks, pageBudget, paginateHtml, pictureWeight, splittableContainers } from "./paginate";
export { firstHeading, headingsOutline, outlineLimit, titleLimit } from "./outline";
export { documentToHtml } from "./documentToHtml";
export { loadDocument } from "./loadDocument";
export { readEpub } from "../epub/readEpub";
export type { EpubContent, EpubChapter, EpubTocEntry } from "../epub/epubTypes";
export { epubImageTypes, resolveEpubPath } from "../epub/epubPaths";
export { elementsByLocalName, parseXml } from "../epub/xml";
