// Recognises the format of a file chosen for import from its first bytes and its name, and derives
// a title from the name when the document gives none.
import type { BookFormat } from "../../core/records";

/** Accept list of the import file picker (several files at once). */
export const acceptedFileTypes =
  ".pdf,.epub,.docx,.md,.markdown,.txt,application/pdf,application/vnd.openxmlformats-officedocument.wordprocessingml.document,application/epub+zip,text/markdown,text/plain";

const sniffLength = 1024;

/** The text after the last "." of the lower-cased name, or the whole lower-cased name without one. */
export function fileExtension(name: string): string {
  const lower = name.toLowerCase();
  const dot = lower.lastIndexOf(".");
  return dot < 0 ? lower : lower.slice(dot + 1);
}

function startsWithZipMarker(bytes: Uint8Array): boolean {
  return bytes.length >= 2 && bytes[0] === 0x50 && bytes[1] === 0x4b;
}

/**
 * The book format of a file, or undefined when it is not one the library opens. A PDF marker in the
 * first 1,024 bytes wins over every extension; EPUB and DOCX must at least begin like a ZIP archive.
 */
export function detectFormat(name: string, bytes: Uint8Array): BookFormat | undefined {
  const head = new TextDecoder("utf-8").decode(bytes.subarray(0, sniffLength));
  const extension = fileExtension(name);
  if (head.includes("%PDF-") || extension === "pdf") return "pdf";
  switch (extension) {
    case "epub":
      return startsWithZipMarker(bytes) ? "epub" : undefined;
    case "docx":
      return startsWithZipMarker(bytes) ? "docx" : undefined;
    case "md":
    case "markdown":
      return "md";
    case "txt":
      return "txt";
    default:
      return undefined;
  }
}

const titleExtensions = /\.(pdf|epub|docx|md|markdown|txt)$/i;

/** The file name without one trailing book extension, in any letter case. */
export function stripExtension(name: string): string {
  return name.replace(titleExtensions, "");
}
