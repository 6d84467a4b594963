// Converts the bytes of a Word, Markdown or text file into sanitised HTML.

import { Marked } from "marked";
import { decodeText } from "./decodeText";
import { applyDocxDirections, readDocxDirections } from "./docxDirections";
import { sanitizeHtml, sanitizeToNodes } from "./sanitize";
import { textToHtml } from "./textToHtml";

// A private instance, so that options set elsewhere on the shared parser never change a book.
const markdown = new Marked({ gfm: true });

// The converter keeps no paragraph's direction: the declared ones are read from the file and put back.
async function docxToHtml(bytes: Uint8Array): Promise<string | Node> {
  // The converter is large and only Word files need it: load it on first use as its own module.
  const mammoth = await import("mammoth");
  const copy = bytes.slice().buffer;
  // The browser build reads `arrayBuffer`, the Node build `buffer`; both accept the same bytes.
  const input = { arrayBuffer: copy, buffer: copy } as unknown as Parameters<typeof mammoth.convertToHtml>[0];
  const directions = await readDocxDirections(bytes);
  const result = await mammoth.convertToHtml(input);
  if (directions.paragraphs.length === 0 && directions.tables.length === 0) return result.value;
  const body = new DOMParser().parseFromString(result.value, "text/html").body;
  applyDocxDirections(body, directions);
  return body;
}

async function convert(format: string, bytes: Uint8Array): Promise<string | Node> {
  if (format === "docx") return docxToHtml(bytes);
  if (format === "md") return markdown.parse(decodeText(bytes), { async: false });
  return textToHtml(decodeText(bytes));
}

export async function documentToHtml(format: string, bytes: Uint8Array): Promise<string> {
  return sanitizeHtml(await convert(format, bytes));
}

/** What `documentToHtml` gives, as parsed nodes: for pagination without a second parse. */
export async function documentToNodes(format: string, bytes: Uint8Array): Promise<DocumentFragment> {
  return sanitizeToNodes(await convert(format, bytes));
}
