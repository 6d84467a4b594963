// The EPUB branch of document loading: each chapter sanitised and paginated from a page of its own,
// and every navigation entry mapped to the page that holds its target.

import type { LoadedDocument, OutlineEntry } from "../conversion/documentTypes";
import { headingsOutline } from "../conversion/outline";
import { paginateHtml } from "../conversion/paginate";
import { sanitizeHtml } from "../conversion/sanitize";
import { percentDecode } from "./epubPaths";
import { bookBodyClass } from "./bookStyles";
import type { EpubChapter, EpubTocEntry } from "./epubTypes";
import { escapeHtml } from "../conversion/htmlText";
import { readEpub } from "./readEpub";

const maxNavigationLevel = 3;

// Text, a picture or a drawing.
function hasContent(html: string): boolean {
  return html.replace(/<[^>]*>/g, "").trim() !== "" || /<(img|svg)\b/i.test(html);
}

// How an attribute value appears in serialised HTML (browsers also escape < and > there now).
function anchorMarkers(id: string): string[] {
  const base = id.replace(/&/g, "&amp;").replace(/\u00a0/g, "&nbsp;").replace(/"/g, "&quot;");
  const markers = [`data-anchor="${base}"`];
  if (/[<>]/.test(id)) markers.push(`data-anchor="${base.replace(/</g, "&lt;").replace(/>/g, "&gt;")}"`);
  return markers;
}

function outlineEntry(entry: EpubTocEntry, pages: readonly string[], chapterStart: ReadonlyMap<string, number>): OutlineEntry | undefined {
  const hash = entry.href.indexOf("#");
  const path = hash < 0 ? entry.href : entry.href.slice(0, hash);
  const start = chapterStart.get(path);
  if (start === undefined) return undefined;
  const level = Math.min(entry.level, maxNavigationLevel);
  if (hash < 0) return { title: entry.title, page: Math.min(start, pages.length), level };
  // The navigation's fragment is percent-encoded by the URL parser, the page holds the id as
  // written: look for the decoded id first, then for the fragment as it stands.
  const raw = entry.href.slice(hash + 1);
  const candidates = [...new Set([percentDecode(raw), raw])];
  for (let i = start - 1; i < pages.length; i++) {
    const anchor = candidates.find((id) => anchorMarkers(id).some((m) => pages[i].includes(m)));
    if (anchor !== undefined) return { title: entry.title, page: i + 1, level, anchor };
  }
  return { title: entry.title, page: Math.min(start, pages.length), level, anchor: candidates[0] };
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
  open += ">";
  return (page) => `${open}${page}</div>`;
}

export async function loadEpubDocument(bytes: Uint8Array): Promise<LoadedDocument> {
  const content = await readEpub(bytes);
  const pages: string[] = [];
  const chapterStart = new Map<string, number>();
  for (const chapter of content.chapters) {
    chapterStart.set(chapter.href, pages.length + 1);
    // The navigation names the spine's item; its fallback's pages are the ones it leads to.
    if (chapter.spineHref !== undefined) chapterStart.set(chapter.spineHref, pages.length + 1);
    const html = sanitizeHtml(chapter.html);
    if (!hasContent(html)) continue;
    const wrap = pageWrapper(chapter, content.language);
    const chapterPages = paginateHtml(html);
    pages.push(...(wrap ? chapterPages.map(wrap) : chapterPages));
  }
  if (pages.length === 0) pages.push("");
  let outline = content.toc
    .map((entry) => outlineEntry(entry, pages, chapterStart))
    .filter((entry): entry is OutlineEntry => entry !== undefined);
  if (outline.length === 0) outline = headingsOutline(pages);
  const document: LoadedDocument = { pages, outline, title: content.title, author: content.author };
  if (content.cover) document.cover = content.cover;
  if (content.direction) document.direction = content.direction;
  if (content.pageDirection) document.pageDirection = content.pageDirection;
  if (content.styles) document.styles = content.styles;
  return document;
}
