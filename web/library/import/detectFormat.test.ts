// Format recognition from the first bytes and the name, and titles made from file names.
import { describe, expect, it } from "vitest";
import { detectFormat, stripExtension } from "./detectFormat";

const text = (s: string) => new TextEncoder().encode(s);
const zip = new Uint8Array([0x50, 0x4b, 0x03, 0x04, 0, 0]);
/** "%PDF-" placed so that it ends at byte `end` (exclusive) of a blank-filled file. */
function markerEndingAt(end: number, length = 2048): Uint8Array {
  const bytes = new Uint8Array(length).fill(0x20);
  bytes.set(text("%PDF-"), end - 5);
  return bytes;
}

describe("detectFormat", () => {
  it.each([
    ["a PDF by its marker", "book.pdf", text("%PDF-1.7\n"), "pdf"],
    ["a PDF marker in a .txt file wins", "notes.txt", text("hello %PDF-1.4 world"), "pdf"],
    ["a PDF marker without any extension", "download", text("%PDF-1.4"), "pdf"],
    ["a marker ending at byte 1,024", "x.bin", markerEndingAt(1024), "pdf"],
    ["a marker running past byte 1,024 is not seen", "x.bin", markerEndingAt(1025), undefined],
    ["the .pdf extension alone", "broken.PDF", text("not a pdf"), "pdf"],
    ["an EPUB that starts like a ZIP", "book.epub", zip, "epub"],
    ["an EPUB without the ZIP start", "book.epub", text("hello"), undefined],
    ["a DOCX that starts like a ZIP", "letter.DOCX", zip, "docx"],
    ["a DOCX without the ZIP start", "letter.docx", text("hello"), undefined],
    ["Markdown as .md", "readme.md", text("# Hi"), "md"],
    ["Markdown as .markdown", "readme.Markdown", text("# Hi"), "md"],
    ["text in upper case", "NOTES.TXT", text("hello"), "txt"],
    ["an empty text", "empty.txt", new Uint8Array(), "txt"],
    ["an old Word file", "old.doc", text("\u00d0\u00cf\u0011\u00e0"), undefined],
    ["a ZIP named .zip", "archive.zip", zip, undefined],
    ["a name without extension", "README", text("hello"), undefined],
    ["the extension is after the last dot", "book.txt.epub", text("hello"), undefined],
  ])("%s", (_name, file, bytes, expected) => {
    expect(detectFormat(file, bytes)).toBe(expected);
  });
});

describe("stripExtension", () => {
  it.each([
    ["Slow Reading.pdf", "Slow Reading"],
    ["NOTES.TXT", "NOTES"],
    ["guide.Markdown", "guide"],
    ["book.epub.pdf", "book.epub"],
    ["letter.doc", "letter.doc"],
    ["no extension", "no extension"],
    [".pdf", ""],
  ])("%s → %s", (name, expected) => {
    expect(stripExtension(name)).toBe(expected);
  });
});
