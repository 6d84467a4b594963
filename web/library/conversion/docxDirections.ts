// The directions a Word document declares, which its converter drops: each paragraph's (w:bidi, set
// directly or by its style) and each table's (w:bidiVisual), put back on the converted blocks.

import JSZip from "jszip";
import { scanWordBody, type Direction } from "./wordBodyScan";

const wordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";


interface WordParagraph {
  /** Its letters and digits only: what the converted block must hold to be this paragraph. */
  key: string;
  dir?: Direction;
}

export interface DocxDirections {
  paragraphs: WordParagraph[];
  /** Each table's direction in document order; undefined where it declares none. */
  tables: (Direction | undefined)[];
}

// The letters and digits of a text's start: enough to tell neighbouring paragraphs apart, and cheap
// on long ones.
const keyLength = 48;
const letterOrDigit = /[\p{L}\p{N}]/u;
// Whether each character below U+10000 is a letter or digit, learnt on first sight: a Unicode
// class test per character is most of the cost of matching a long document.
const known = new Uint8Array(0x10000);
function isKeyCharacter(code: number, text: string, at: number): boolean {
  if (code > 0xffff) return letterOrDigit.test(text.slice(at, at + 2));
  if (known[code] === 0) known[code] = letterOrDigit.test(text[at]) ? 1 : 2;
  return known[code] === 1;
}
// Built from its code units in one piece: a string grown a character at a time is a chain of
// pieces that each comparison has to join first.
function textKey(text: string): string {
  const end = Math.min(text.length, keyLength * 4);
  const units: number[] = [];
  for (let i = 0; i < end && units.length < keyLength; i++) {
    const code = text.codePointAt(i)!;
    const wide = code > 0xffff;
    // A pair cut at the end of the window counts as its lone half, which is no letter.
    if (wide && i + 1 >= end) break;
    if (isKeyCharacter(code, text, i)) {
      units.push(text.charCodeAt(i));
      if (wide) units.push(text.charCodeAt(i + 1));
    }
    if (wide) i++;
  }
  units.length = Math.min(units.length, keyLength);
  return String.fromCharCode(...units);
}

function child(parent: Element | null | undefined, name: string): Element | undefined {
  if (!parent) return undefined;
  for (const element of Array.from(parent.children)) if (element.namespaceURI === wordNs && element.localName === name) return element;
  return undefined;
}

// An on/off property: present means on unless its value says off.
function onOff(element: Element | undefined): Direction | undefined {
  if (!element) return undefined;
  const value = (element.getAttributeNS(wordNs, "val") ?? "").toLowerCase();
  return value === "0" || value === "false" || value === "off" ? "ltr" : "rtl";
}

// Paragraph styles by id, each answering its own or its base style's direction.
function styleDirections(styles: Document | undefined): { byStyle(id: string | null): Direction | undefined; fallback?: Direction } {
  const own = new Map<string, { dir?: Direction; basedOn?: string }>();
  let fallback: Direction | undefined;
  if (styles) {
    for (const style of Array.from(styles.getElementsByTagNameNS(wordNs, "style"))) {
      const id = style.getAttributeNS(wordNs, "styleId");
      if (id === null) continue;
      own.set(id, { dir: onOff(child(child(style, "pPr"), "bidi")), basedOn: child(style, "basedOn")?.getAttributeNS(wordNs, "val") ?? undefined });
    }
    const defaults = styles.getElementsByTagNameNS(wordNs, "pPrDefault")[0];
    fallback = onOff(child(child(defaults, "pPr"), "bidi"));
  }
  const byStyle = (id: string | null): Direction | undefined => {
    const seen = new Set<string>();
    for (let next = id ?? "Normal"; !seen.has(next); ) {
      seen.add(next);
      const style = own.get(next);
      if (!style) return undefined;
      if (style.dir) return style.dir;
      if (!style.basedOn) return undefined;
      next = style.basedOn;
    }
    return undefined;
  };
  return { byStyle, fallback };
}

// Whether the UTF-8 text holds "bidi" (in w:bidi and w:bidiVisual), without decoding it.
function mentionsBidi(bytes: Uint8Array): boolean {
  for (let i = bytes.indexOf(0x62); i >= 0 && i + 3 < bytes.length; i = bytes.indexOf(0x62, i + 1)) {
    if (bytes[i + 1] === 0x69 && bytes[i + 2] === 0x64 && bytes[i + 3] === 0x69) return true;
  }
  return false;
}

const parse = (text: string | undefined) => (text === undefined ? undefined : new DOMParser().parseFromString(text, "application/xml"));

/** Reads the declared directions of the document's body; none when the file has no body part. */
export async function readDocxDirections(bytes: Uint8Array): Promise<DocxDirections> {
  const zip = await JSZip.loadAsync(bytes);
  const paragraphs: WordParagraph[] = [];
  const tables: (Direction | undefined)[] = [];
  const documentBytes = await zip.file("word/document.xml")?.async("uint8array");
  const stylesBytes = await zip.file("word/styles.xml")?.async("uint8array");
  // Most documents declare no direction anywhere: they need no further reading.
  if (!documentBytes || !(mentionsBidi(documentBytes) || (stylesBytes && mentionsBidi(stylesBytes)))) return { paragraphs, tables };
  const styles = styleDirections(parse(stylesBytes && new TextDecoder().decode(stylesBytes)));
  const body = scanWordBody(new TextDecoder().decode(documentBytes), keyLength * 4);
  for (const paragraph of body.paragraphs) {
    const dir = paragraph.bidi ?? styles.byStyle(paragraph.style ?? null) ?? styles.fallback;
    paragraphs.push(dir ? { key: textKey(paragraph.text), dir } : { key: textKey(paragraph.text) });
  }
  tables.push(...body.tables);
  return { paragraphs, tables };
}

// A list item's text without that of the lists nested in it.
function ownText(block: Element): string {
  if (block.localName !== "li" || !block.querySelector("ul, ol")) return block.textContent ?? "";
  const copy = block.cloneNode(true) as Element;
  for (const list of Array.from(copy.querySelectorAll("ul, ol"))) list.remove();
  return copy.textContent ?? "";
}

// How far ahead a block looks for its paragraph: the converter drops empty paragraphs and adds notes.
const lookAhead = 40;

/**
 * Sets dir on the converted paragraphs, headings and list items, matched in order to the document's
 * paragraphs by their text, and on the tables when the converter kept every one of them.
 */
export function applyDocxDirections(root: ParentNode, directions: DocxDirections): void {
  const { paragraphs, tables } = directions;
  if (paragraphs.length === 0 && tables.length === 0) return;
  let next = 0;
  // Notes and comments come after the body; they are no paragraphs of it.
  const notes = root.querySelector("li[id^='footnote-'], li[id^='endnote-'], li[id^='comment-']") !== null;
  for (const block of Array.from(root.querySelectorAll("p, h1, h2, h3, h4, h5, h6, li"))) {
    if (notes && block.closest("li[id^='footnote-'], li[id^='endnote-'], li[id^='comment-']")) continue;
    const key = textKey(ownText(block));
    const end = Math.min(paragraphs.length, next + lookAhead);
    for (let i = next; i < end; i++) {
      if (paragraphs[i].key !== key) continue;
      const dir = paragraphs[i].dir;
      if (dir) block.setAttribute("dir", dir);
      next = i + 1;
      break;
    }
  }
  // A list whose items all read one way stands that way too: its markers and indent on their side.
  for (const list of Array.from(root.querySelectorAll("ul, ol"))) {
    const dirs = new Set(Array.from(list.children, (item) => (item.localName === "li" ? item.getAttribute("dir") : "")));
    const [dir] = dirs;
    if (dirs.size === 1 && dir) list.setAttribute("dir", dir);
  }
  const converted = Array.from(root.querySelectorAll("table"));
  if (converted.length !== tables.length) return;
  converted.forEach((table, i) => {
    const dir = tables[i];
    if (dir) table.setAttribute("dir", dir);
  });
}
