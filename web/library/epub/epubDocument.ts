// The EPUB branch of document loading: each chapter sanitised and paginated from a page of its own,
// and every navigation entry mapped to the page that holds its target.

import type { LoadedDocument, OutlineEntry } from "../conversion/documentTypes";
import { headingsOutlineInSlices } from "../conversion/outline";
import { paginateNodesInSlices } from "../conversion/paginate";
import { sanitizeToNodes } from "../conversion/sanitize";
import { Slicer } from "../conversion/slices";
import { percentDecode } from "./epubPaths";
import { bookBodyClass, inlineStyleAttribute } from "./bookStyles";
import type { EpubChapter, EpubTocEntry } from "./epubTypes";
import { escapeHtml } from "../conversion/htmlText";
import { readEpub } from "./readEpub";

const maxNavigationLevel = 3;

// Text, a picture or a drawing.
function hasContent(nodes: DocumentFragment): boolean {
  return (nodes.textContent ?? "").trim() !== "" || nodes.querySelector("img, svg") !== null;
}

// How an attribute value appears in serialised HTML (browsers also escape < and > there now).
function anchorMarkers(id: string): string[] {
  const base = id.replace(/&/g, "&amp;").replace(/\u00a0/g, "&nbsp;").replace(/"/g, "&quot;");
  const markers = [base];
  if (/[<>]/.test(id)) markers.push(base.replace(/</g, "&lt;").replace(/>/g, "&gt;"));
  return markers;
}

const anchorAttribute = /data-anchor="([^"]*)"/g;

/**
 * Where each serialised anchor value stands: the pages that hold it, in order; and the pages where
 * opened containers began, whose own anchors the pages no longer hold.
 */
class AnchorIndex {
  private readonly pagesOf = new Map<string, number[]>();
  private readonly openedAt = new Map<string, number[]>();

  addOpened(id: string, page: number): void {
    const pages = this.openedAt.get(id);
    if (!pages) this.openedAt.set(id, [page]);
    else pages.push(page);
  }

  addPage(html: string, page: number): void {
    for (const match of html.matchAll(anchorAttribute)) {
      const pages = this.pagesOf.get(match[1]);
      if (!pages) this.pagesOf.set(match[1], [page]);
      else if (pages[pages.length - 1] !== page) pages.push(page);
    }
  }

  /** The first page from `start` on that holds the id, or undefined. */
  firstFrom(id: string, start: number): number | undefined {
    let first: number | undefined;
    for (const marker of anchorMarkers(id)) {
      const page = this.pagesOf.get(marker)?.find((p) => p >= start);
      if (page !== undefined && (first === undefined || page < first)) first = page;
    }
    const opened = this.openedAt.get(id)?.find((p) => p >= start);
    if (opened !== undefined && (first === undefined || opened < first)) first = opened;
    return first;
  }
}

function outlineEntry(entry: EpubTocEntry, pageCount: number, anchors: AnchorIndex, chapterStart: ReadonlyMap<string, number>): OutlineEntry | undefined {
  const hash = entry.href.indexOf("#");
  const path = hash < 0 ? entry.href : entry.href.slice(0, hash);
  const start = chapterStart.get(path);
  if (start === undefined) return undefined;
  const level = Math.min(entry.level, maxNavigationLevel);
  if (hash < 0) return { title: entry.title, page: Math.min(start, pageCount), level };
  // The navigation's fragment is percent-encoded by the URL parser, the page holds the id as
  // written: look for the decoded id first, then for the fragment as it stands. The earliest page wins.
  const raw = entry.href.slice(hash + 1);
  const candidates = [...new Set([percentDecode(raw), raw])];
  let found: { page: number; anchor: string } | undefined;
  for (const anchor of candidates) {
    const page = anchors.firstFrom(anchor, start);
    if (page !== undefined && (found === undefined || page < found.page)) found = { page, anchor };
  }
  if (found) return { title: entry.title, level, ...found };
  return { title: entry.title, page: Math.min(start, pageCount), level, anchor: candidates[0] };
}

// A chapter's pages keep its body's class, direction and language (else the book's), and the number
// of its style sheet, on an element of their own that the book's rules are scoped to.
function pageWrapper(chapter: EpubChapter, bookLanguage: string | undefined): ((page: string) => string) | undefined {
  const { sheet } = chapter;
  const root = chapter.root?.lang || !bookLanguage ? chapter.root : { ...chapter.root, lang: bookLanguage };
  if (!root && sheet === undefined) return undefined;
  let open = `<div class="${escapeHtml([bookBodyClass, root?.className ?? ""].join(" ").trim())}"`;
  if (sheet !== undefined) open += ` data-book-sheet="${sheet}"`;
  if (root?.dir) open += ` dir="${escapeHtml(root.dir)}"`;
  if (root?.lang) open += ` lang="${escapeHtml(root.lang)}"`;
  if (root?.style) open += ` ${inlineStyleAttribute}="${escapeHtml(root.style)}"`;
  open += ">";
  return (page) => `${open}${page}</div>`;
}

// Reading the archive, cutting the chapters and the outline: the shares of the work.
const readShare = 0.35;
const cutShare = 0.6;

export async function loadEpubDocument(bytes: Uint8Array, slicer: Slicer = new Slicer()): Promise<LoadedDocument> {
  const content = await readEpub(bytes, (share) => slicer.breathe(share * readShare));
  const pages: string[] = [];
  const anchors = new AnchorIndex();
  const chapterStart = new Map<string, number>();
  const chapters = content.chapters;
  for (const [index, chapter] of chapters.entries()) {
    chapterStart.set(chapter.href, pages.length + 1);
    // The navigation names the spine's item; its fallback's pages are the ones it leads to.
    if (chapter.spineHref !== undefined) chapterStart.set(chapter.spineHref, pages.length + 1);
    // The chapter's nodes as sanitised are cut at once: its HTML is not parsed a second time.
    const nodes = sanitizeToNodes(chapter.html);
    // Read, the chapter's text is no longer needed; a big book's would stay in memory meanwhile.
    chapter.html = "";
    if (!hasContent(nodes)) continue;
    const wrap = pageWrapper(chapter, content.language);
    const share = (done: number) => readShare + ((index + done) / chapters.length) * cutShare;
    const before = pages.length;
    const chapterPages = await paginateNodesInSlices(nodes.childNodes, slicer, share, (id, page) => anchors.addOpened(id, before + page));
    for (const page of wrap ? chapterPages.map(wrap) : chapterPages) {
      pages.push(page);
      anchors.addPage(page, pages.length);
    }
    await slicer.breathe(share(1));
  }
  if (pages.length === 0) pages.push("");
  let outline: OutlineEntry[] = [];
  for (const entry of content.toc) {
    const made = outlineEntry(entry, pages.length, anchors, chapterStart);
    if (made) outline.push(made);
  }
  if (outline.length === 0) {
    outline = await headingsOutlineInSlices(pages, slicer, (done) => readShare + cutShare + done * (1 - readShare - cutShare));
  }
  slicer.progress(1);
  const document: LoadedDocument = { pages, outline, title: content.title, author: content.author };
  if (content.cover) document.cover = content.cover;
  if (content.direction) document.direction = content.direction;
  if (content.pageDirection) document.pageDirection = content.pageDirection;
  if (content.styles) document.styles = content.styles;
  return document;
}
