// The shapes that document conversion hands to the import and the reader: a converted book as
// pages of sanitised HTML with its contents outline.

import type { DeclaredDirection, TextDirection } from "../../core/records";

/** The formats that are converted to paged HTML (every book format but pdf). */
export type ConvertedFormat = "docx" | "md" | "txt" | "epub";

/** One contents line; also made for PDFs by the reader's contents. */
export interface OutlineEntry {
  /** The heading's or navigation entry's text, never empty. */
  title: string;
  /** The page it leads to, counted from 1. */
  page: number;
  /** Depth, 0 = top: 0 to 2 from headings, 0 to 3 from EPUB navigation. */
  level: number;
  /** An element id inside the page (EPUB navigation entries with a fragment only). */
  anchor?: string;
}

/** A font a book brings, under the name its pages' style sheet uses for it. */
export interface BookFont {
  family: string;
  bytes: Uint8Array;
  descriptors: FontFaceDescriptors;
}

/** An EPUB's own styling: one sheet whose rules reach only the book's pages, and its fonts. */
export interface BookStyles {
  css: string;
  fonts: BookFont[];
}

/** A converted document. */
export interface LoadedDocument {
  /** The sanitised HTML of each page; never empty (an empty document gives one empty page). */
  pages: string[];
  outline: OutlineEntry[];
  /** The document's own title, or empty. */
  title: string;
  /** The document's author, or empty (only EPUB has one). */
  author: string;
  /** Only for an EPUB that names a cover picture. */
  cover?: Blob;
  /** The directions an EPUB declares for its title and author. */
  direction?: DeclaredDirection;
  /** The order an EPUB declares for its pages (its page progression). */
  pageDirection?: TextDirection;
  /** The styling an EPUB brings with it, when it has any. */
  styles?: BookStyles;
}
