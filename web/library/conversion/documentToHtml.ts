// Converts the bytes of a Word, Markdown or text file into sanitised HTML.

import { Marked } from "marked";
import { decodeText } from "./decodeText";
import { applyDocxDirections, readDocxDirections, type DocxDirections } from "./docxDirections";
import { sanitizeHtml, sanitizeToNodes } from "./sanitize";
import { textToHtml } from "./textToHtml";

// A private instance, so that options set elsewhere on the shared parser never change a book.
const markdown = new Marked({ gfm: true });

interface Converted {
  html: string;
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
  return declared ? { html: result.value, directions } : { html: result.value };
}

async function convert(format: string, bytes: Uint8Array): Promise<Converted> {
  if (format === "docx") return docxToHtml(bytes);
  if (format === "md") return { html: markdown.parse(decodeText(bytes), { async: false }) };
  return { html: textToHtml(decodeText(bytes)) };
}

export async function documentToHtml(format: string, bytes: Uint8Array): Promise<string> {
  const { html, directions } = await convert(format, bytes);
  if (!directions) return sanitizeHtml(html);
  const holder = document.createElement("div");
  holder.append(directedNodes(html, directions));
  return holder.innerHTML;
}

// The only attribute added after sanitising is dir, with one of two fixed values.
function directedNodes(html: string, directions: DocxDirections): DocumentFragment {
  const nodes = sanitizeToNodes(html);
  applyDocxDirections(nodes, directions);
  return nodes;
}

/** What `documentToHtml` gives, as parsed nodes: for pagination without a second parse. */
export async function documentToNodes(format: string, bytes: Uint8Array): Promise<DocumentFragment> {
  const { html, directions } = await convert(format, bytes);
  return directions ? directedNodes(html, directions) : sanitizeToNodes(html);
}
