// Converts the bytes of a Word, Markdown or text file into sanitised HTML, in pieces of whole blocks
// so that a long book is sanitised and cut in slices.

import { Marked, type TokensList } from "marked";
import { decodeText } from "./decodeText";
import { applyDocxDirections, readDocxDirections, type DocxDirections } from "./docxDirections";
import { sanitizeHtml, sanitizeToNodes } from "./sanitize";
import type { Slicer } from "./slices";
import { textToHtml } from "./textToHtml";

// A private instance, so that options set elsewhere on the shared parser never change a book.
const markdown = new Marked({ gfm: true });

// About this many top-level blocks go into one piece of HTML.
const blocksPerPiece = 200;

interface Converted {
  /** HTML in pieces, each a run of whole top-level blocks; joined they are the document. */
  pieces: string[];
  /** A Word document's declared directions, put on the blocks once they are sanitised. */
  directions?: DocxDirections;
}

// The converter keeps no paragraph's direction: the declared ones are read from the file itself.
async function docxToHtml(bytes: Uint8Array): Promise<Converted> {
  // The converter is large and only Word files need it: load it on first use as its own module.
  const mammoth = await import("mammoth");
  const copy = bytes.slice().buffer;
  // The browser build reads `arrayBuffer`, the Node build `buffer`; both accept the same bytes.
  const input = { arrayBuffer: copy, buffer: copy } as unknown as Parameters<typeof mammoth.convertToHtml>[0];
  const directions = await readDocxDirections(bytes);
  const result = await mammoth.convertToHtml(input);
  const declared = directions.paragraphs.length > 0 || directions.tables.length > 0;
  return declared ? { pieces: [result.value], directions } : { pieces: [result.value] };
}

// Top-level tokens render one after the other, so runs of them render to the same HTML as the whole;
// reference links are defined for the whole text, so every run keeps the whole list of them.
async function markdownToHtml(text: string, slicer?: Slicer): Promise<Converted> {
  const tokens = markdown.lexer(text);
  const pieces: string[] = [];
  for (let start = 0; start < tokens.length; start += blocksPerPiece) {
    const run = tokens.slice(start, start + blocksPerPiece) as TokensList;
    run.links = tokens.links;
    pieces.push(markdown.parser(run));
    await slicer?.breathe(0);
  }
  return { pieces };
}

// Paragraphs of plain text stand alone: cut the HTML between them.
function textPieces(html: string): string[] {
  const paragraphs = html.split("</p>");
  const pieces: string[] = [];
  for (let start = 0; start < paragraphs.length - 1; start += blocksPerPiece) {
    pieces.push(paragraphs.slice(start, Math.min(start + blocksPerPiece, paragraphs.length - 1)).join("</p>") + "</p>");
  }
  return pieces;
}

async function convert(format: string, bytes: Uint8Array, slicer?: Slicer): Promise<Converted> {
  if (format === "docx") return docxToHtml(bytes);
  if (format === "md") return markdownToHtml(decodeText(bytes), slicer);
  return { pieces: textPieces(textToHtml(decodeText(bytes))) };
}

export async function documentToHtml(format: string, bytes: Uint8Array): Promise<string> {
  const { pieces, directions } = await convert(format, bytes);
  if (!directions) return pieces.map(sanitizeHtml).join("");
  const holder = document.createElement("div");
  holder.append(directedNodes(pieces.join(""), directions));
  return holder.innerHTML;
}

// The only attribute added after sanitising is dir, with one of two fixed values.
function directedNodes(html: string, directions: DocxDirections): DocumentFragment {
  const nodes = sanitizeToNodes(html);
  applyDocxDirections(nodes, directions);
  return nodes;
}

/**
 * What `documentToHtml` gives, as parsed nodes in pieces: for pagination without a second parse.
 * Each piece is sanitised only when asked for, so the work can be spread over slices.
 */
export async function documentToNodePieces(format: string, bytes: Uint8Array, slicer?: Slicer): Promise<(() => DocumentFragment)[]> {
  const { pieces, directions } = await convert(format, bytes, slicer);
  if (directions) return [() => directedNodes(pieces.join(""), directions)];
  return pieces.map((piece) => () => sanitizeToNodes(piece));
}
