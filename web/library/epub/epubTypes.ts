// What an EPUB archive holds once read: chapters of HTML with pictures inlined, navigation, cover.

import type { DeclaredDirection, TextDirection } from "../../core/records";
import type { BookStyles } from "../conversion/documentTypes";

export interface EpubChapter {
  /** The document's path inside the archive. */
  href: string;
  /** The inner HTML of its body, pictures inlined, anchors marked. */
  html: string;
  /** The spine item's own path, when this document is the fallback that stands in for it. */
  spineHref?: string;
  /** The number of the chapter's style sheet in the book's styles; absent when it has none. */
  sheet?: number;
  /** The class, direction and language of the chapter's root and body, which its pages keep. */
  root?: ChapterRoot;
}

export interface ChapterRoot {
  className?: string;
  dir?: string;
  lang?: string;
}

export interface EpubTocEntry {
  title: string;
  /** Target path inside the archive, with "#" and its fragment when it has one. */
  href: string;
  level: number;
}

export interface EpubContent {
  title: string;
  author: string;
  /** Present when the package declares a direction for its title or author. */
  direction?: DeclaredDirection;
  /** The spine's page-progression-direction, when it names one. */
  pageDirection?: TextDirection;
  /** The book's first declared language (dc:language), when it declares one. */
  language?: string;
  chapters: EpubChapter[];
  toc: EpubTocEntry[];
  cover?: Blob;
  /** The book's own styling, when its chapters have style sheets. */
  styles?: BookStyles;
}

/** A manifest item, keyed by its id. */
export interface ManifestItem {
  /** Path inside the archive, without fragment. */
  href: string;
  type: string;
  properties: string;
  /** The id of the item that stands in for this one where its type cannot be shown; empty when none. */
  fallback: string;
}
