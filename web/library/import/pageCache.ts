// A converted book's pages, outline, page texts and styling as the bytes of its cache file, and
// back. What is read back is checked whole (its mark, converter version, book hash, lengths,
// checksum and shapes): anything else is no cache, and the book is converted again.
import type { BookFont, BookStyles, OutlineEntry } from "../conversion/documentTypes";
import { converterVersion } from "../conversion/converterVersion";
import type { Slicer } from "../conversion/slices";
import type { TextDirection } from "../../core/records";

/** What an opening needs of a converted book. */
export interface CachedDocument {
  pages: string[];
  /** The plain text of each page, for search. */
  texts: string[];
  outline: OutlineEntry[];
  pageDirection?: TextDirection;
  styles?: BookStyles;
}

const mark = new TextEncoder().encode("VAREKPGS");
const headStart = mark.length + 4;
const maxLevel = 3;

interface Header {
  version: number;
  hash: string;
  pages: number[];
  texts: number[];
  outline: OutlineEntry[];
  pageDirection?: TextDirection;
  styles?: { css: string; fonts: { family: string; descriptors: FontFaceDescriptors; length: number }[] };
  checksum: number;
}

// A fast 32-bit checksum over words: it finds a damaged or cut file, it is no defence.
function checksum(bytes: Uint8Array): number {
  let hash = 0x811c9dc5;
  const words = Math.floor(bytes.length / 4);
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  for (let i = 0; i < words; i++) {
    hash = Math.imul(hash ^ view.getUint32(i * 4, true), 0x01000193);
    hash ^= hash >>> 15;
  }
  for (let i = words * 4; i < bytes.length; i++) hash = Math.imul(hash ^ bytes[i], 0x01000193);
  return hash >>> 0;
}

/** The cache file of a converted book whose file has this hash. */
export async function encodePageCache(doc: CachedDocument, hash: string, slicer?: Slicer): Promise<Uint8Array> {
  const encoder = new TextEncoder();
  const parts: Uint8Array[] = [];
  const lengths = async (texts: readonly string[]) => {
    const out: number[] = [];
    for (const text of texts) {
      const bytes = encoder.encode(text);
      parts.push(bytes);
      out.push(bytes.length);
      await slicer?.breathe();
    }
    return out;
  };
  const pages = await lengths(doc.pages);
  const texts = await lengths(doc.texts);
  const fonts = (doc.styles?.fonts ?? []).map((font) => {
    parts.push(font.bytes);
    return { family: font.family, descriptors: font.descriptors, length: font.bytes.length };
  });
  const body = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    body.set(part, at);
    at += part.length;
  }
  const header: Header = { version: converterVersion, hash, pages, texts, outline: doc.outline, checksum: checksum(body) };
  if (doc.pageDirection) header.pageDirection = doc.pageDirection;
  if (doc.styles) header.styles = { css: doc.styles.css, fonts };
  const head = encoder.encode(JSON.stringify(header));
  const file = new Uint8Array(headStart + head.length + body.length);
  file.set(mark);
  new DataView(file.buffer).setUint32(mark.length, head.length, true);
  file.set(head, headStart);
  file.set(body, headStart + head.length);
  return file;
}

const isCount = (value: unknown): value is number => Number.isInteger(value) && (value as number) >= 0;
const isText = (value: unknown): value is string => typeof value === "string";

function isOutlineEntry(value: unknown, pageCount: number): value is OutlineEntry {
  const entry = value as Partial<OutlineEntry> | null;
  if (typeof entry !== "object" || entry === null) return false;
  if (!isText(entry.title) || entry.title === "") return false;
  if (!isCount(entry.page) || entry.page < 1 || entry.page > pageCount) return false;
  if (!isCount(entry.level) || entry.level > maxLevel) return false;
  return entry.anchor === undefined || isText(entry.anchor);
}

function isDescriptors(value: unknown): value is FontFaceDescriptors {
  return typeof value === "object" && value !== null && Object.values(value).every(isText);
}

function readHeader(file: Uint8Array): { header: Header; body: Uint8Array } | undefined {
  if (file.length < headStart || mark.some((byte, i) => file[i] !== byte)) return undefined;
  const headLength = new DataView(file.buffer, file.byteOffset, file.byteLength).getUint32(mark.length, true);
  if (headStart + headLength > file.length) return undefined;
  let header: Header;
  try {
    header = JSON.parse(new TextDecoder("utf-8", { fatal: true }).decode(file.subarray(headStart, headStart + headLength))) as Header;
  } catch {
    return undefined;
  }
  if (typeof header !== "object" || header === null) return undefined;
  return { header, body: file.subarray(headStart + headLength) };
}

function shapeHolds(header: Header, hash: string, body: Uint8Array): boolean {
  if (header.version !== converterVersion || header.hash !== hash) return false;
  const { pages, texts, outline, styles } = header;
  if (!Array.isArray(pages) || !Array.isArray(texts) || pages.length === 0 || texts.length !== pages.length) return false;
  if (!pages.every(isCount) || !texts.every(isCount)) return false;
  if (!Array.isArray(outline) || !outline.every((entry) => isOutlineEntry(entry, pages.length))) return false;
  if (header.pageDirection !== undefined && header.pageDirection !== "ltr" && header.pageDirection !== "rtl") return false;
  let length = [...pages, ...texts].reduce((sum, n) => sum + n, 0);
  if (styles !== undefined) {
    if (typeof styles !== "object" || styles === null || !isText(styles.css) || !Array.isArray(styles.fonts)) return false;
    for (const font of styles.fonts) {
      if (typeof font !== "object" || font === null || !isText(font.family) || !isCount(font.length) || !isDescriptors(font.descriptors)) return false;
      length += font.length;
    }
  }
  return length === body.length && header.checksum === checksum(body);
}

/** The cached book, or undefined when the bytes are not a whole cache of this converter for this file. */
export async function decodePageCache(file: Uint8Array, hash: string, slicer?: Slicer): Promise<CachedDocument | undefined> {
  const read = readHeader(file);
  if (!read || !shapeHolds(read.header, hash, read.body)) return undefined;
  const { header, body } = read;
  const decoder = new TextDecoder("utf-8", { fatal: true });
  let at = 0;
  const take = (length: number) => body.subarray(at, (at += length));
  const texts = async (lengths: readonly number[]) => {
    const out: string[] = [];
    for (const length of lengths) {
      out.push(decoder.decode(take(length)));
      await slicer?.breathe();
    }
    return out;
  };
  try {
    const doc: CachedDocument = { pages: await texts(header.pages), texts: await texts(header.texts), outline: header.outline };
    if (header.pageDirection) doc.pageDirection = header.pageDirection;
    if (header.styles) {
      const fonts: BookFont[] = header.styles.fonts.map((font) => ({ family: font.family, descriptors: font.descriptors, bytes: take(font.length).slice() }));
      doc.styles = { css: header.styles.css, fonts };
    }
    return doc;
  } catch {
    // Text that is not UTF-8 is damage the checksum did not catch.
    return undefined;
  }
}
