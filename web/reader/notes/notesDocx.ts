// A book's highlights, notes and bookmarks as a minimal Word document: three parts, stored without
// compression, each paragraph set right to left or left to right after its own text, so that
// Uyghur and Latin notes read correctly side by side.
import JSZip from "jszip";
import type { Book, HighlightColor } from "../../core/records";
import { isRtlText } from "../../core/rtlText";
import { bookmarksByPage } from "../bookmarks/bookmarkList";
import { sortedAnnotations, type NotesLabels } from "./notesMarkdown";

export const docxMimeType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";

/** Word's highlight name for each annotation colour. */
export const docxHighlightColors: Readonly<Record<HighlightColor, string>> = {
  yellow: "yellow",
  green: "green",
  blue: "cyan",
  pink: "magenta",
};

const declaration = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>';

const contentTypes =
  declaration +
  '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
  '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
  '<Default Extension="xml" ContentType="application/xml"/>' +
  '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>' +
  "</Types>";

const relationships =
  declaration +
  '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
  '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>' +
  "</Relationships>";

// XML 1.0 allows tab, line feed, carriage return, U+0020 to U+D7FF, U+E000 to U+FFFD and the
// supplementary planes; a document holding anything else does not open.
function isXmlCharacter(code: number): boolean {
  return (
    code === 0x9 ||
    code === 0xa ||
    code === 0xd ||
    (code >= 0x20 && code <= 0xd7ff) ||
    (code >= 0xe000 && code <= 0xfffd) ||
    code >= 0x10000
  );
}

/** The text without the characters XML 1.0 forbids (lone surrogates too), with & < > " as entities. */
export function escapeDocxText(text: string): string {
  let kept = "";
  // Iterating by code point leaves a lone surrogate as a character of its own.
  for (const character of text) if (isXmlCharacter(character.codePointAt(0)!)) kept += character;
  return kept.replaceAll("&", "&amp;").replaceAll("<", "&lt;").replaceAll(">", "&gt;").replaceAll('"', "&quot;");
}

export interface DocxParagraphOptions {
  /** Half-points. */
  size?: number;
  bold?: boolean;
  /** Six hex digits. */
  color?: string;
  /** A Word highlight name. */
  highlight?: string;
  /** Twentieths of a point. */
  spaceAfter?: number;
  indent?: boolean;
}

/** One paragraph; each line of the text is a run, lines after the first begin with a break. */
export function docxParagraph(text: string, options: DocxParagraphOptions = {}): string {
  const { size = 24, bold = false, color, highlight, spaceAfter = 160, indent = false } = options;
  const rtl = isRtlText(text);
  const paragraphProperties =
    (rtl ? "<w:bidi/>" : "") + `<w:spacing w:after="${spaceAfter}"/>` + (indent ? '<w:ind w:start="360" w:end="360"/>' : "");
  // Complex-script text (Uyghur) is set 4 pt larger than Latin text.
  const runProperties =
    '<w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:cs="Microsoft Uighur"/>' +
    (bold ? "<w:b/><w:bCs/>" : "") +
    (color ? `<w:color w:val="${color}"/>` : "") +
    `<w:sz w:val="${size}"/><w:szCs w:val="${size + 8}"/>` +
    (highlight ? `<w:highlight w:val="${highlight}"/>` : "") +
    (rtl ? "<w:rtl/>" : "");
  const runs = text
    .split("\n")
    .map((line, i) => `<w:r><w:rPr>${runProperties}</w:rPr>${i > 0 ? "<w:br/>" : ""}<w:t xml:space="preserve">${escapeDocxText(line)}</w:t></w:r>`)
    .join("");
  return `<w:p><w:pPr>${paragraphProperties}</w:pPr>${runs}</w:p>`;
}

function documentXml(book: Pick<Book, "title" | "author" | "annotations" | "bookmarks">, labels: NotesLabels): string {
  const paragraphs = [docxParagraph(book.title, { size: 40, bold: true, spaceAfter: 80 })];
  if (book.author !== "") paragraphs.push(docxParagraph(book.author, { color: "6B7280", spaceAfter: 320 }));
  for (const annotation of sortedAnnotations(book.annotations)) {
    const hasNote = annotation.note !== "";
    paragraphs.push(docxParagraph(`${labels.page} ${annotation.page}`, { size: 20, bold: true, color: "6B7280", spaceAfter: 60 }));
    paragraphs.push(
      docxParagraph(annotation.text, { highlight: docxHighlightColors[annotation.color], indent: true, spaceAfter: hasNote ? 80 : 280 }),
    );
    if (hasNote) paragraphs.push(docxParagraph(annotation.note, { color: "374151", spaceAfter: 280 }));
  }
  if (book.bookmarks.length > 0) {
    paragraphs.push(docxParagraph(labels.bookmarks, { size: 30, bold: true, spaceAfter: 120 }));
    for (const bookmark of bookmarksByPage(book.bookmarks)) {
      paragraphs.push(docxParagraph(`${bookmark.page} — ${bookmark.label}`, { spaceAfter: 60 }));
    }
  }
  // A4 with one-inch margins; the section reads right to left when the title does.
  const section =
    '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>' +
    '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="708" w:footer="708" w:gutter="0"/>' +
    (isRtlText(book.title) ? "<w:bidi/>" : "") +
    "</w:sectPr>";
  return (
    declaration +
    '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>' +
    paragraphs.join("") +
    section +
    "</w:body></w:document>"
  );
}

/** The bytes of the Word package of the book's notes. */
export async function notesToDocx(book: Pick<Book, "title" | "author" | "annotations" | "bookmarks">, labels: NotesLabels): Promise<Uint8Array> {
  const zip = new JSZip();
  // Only the three parts: no folder entries beside them.
  zip.file("[Content_Types].xml", contentTypes, { createFolders: false });
  zip.file("_rels/.rels", relationships, { createFolders: false });
  zip.file("word/document.xml", documentXml(book, labels), { createFolders: false });
  return zip.generateAsync({ type: "uint8array", compression: "STORE" });
}
