// A small golden backup for the backup tests: a PDF, an EPUB and an empty Markdown book, a snapshot,
// full preferences, statistics, a design and a word. `goldenBackup()` gives a fresh copy to change.
import { StructureScanner } from "./backupReader";
import { bytesToBase64 } from "./base64";
import type { BackupOutline } from "./hostBackupReader";

export const pdfId = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
export const epubId = "3f2504e0-4f89-41d3-9a0c-0305e82c3302";
export const mdId = "3f2504e0-4f89-41d3-9a0c-0305e82c3303";
export const annotationId = "9a8b7c6d-1111-4222-8333-444455556666";

const ascii = (text: string) => new TextEncoder().encode(text);

/** A PDF whose marker starts `offset` bytes in, `length` bytes in all (the marker cut at the end). */
export function pdfBytes(offset = 0, length = 2048): Uint8Array {
  const bytes = new Uint8Array(length).fill(0x20);
  bytes.set(ascii("%PDF-1.7").subarray(0, length - offset), offset);
  return bytes;
}

export const epubBytes = Uint8Array.from([0x50, 0x4b, 0x03, 0x04, 0x14, 0, 0, 0, 0x6d, 0x69, 0x6d, 0x65]);

const png = "data:image/png;base64,iVBORw0KGgo=";

function book(id: string, title: string, pageCount: number, format?: string) {
  return {
    id,
    title,
    author: "Abdurehim Ötkür",
    tags: ["şiir"],
    hash: "ab".repeat(32),
    size: 2048,
    pageCount,
    cover: "",
    ...(format === undefined ? {} : { format }),
    addedAt: "2025-03-01T08:00:00.000Z",
    lastOpenedAt: "2025-03-02T08:00:00.000Z",
    favorite: false,
    progress: { page: 2, offset: 0.5, zoom: 1.25, mode: "single", fit: "page" },
    bookmarks: [] as { page: number; label: string }[],
    annotations: [] as Record<string, unknown>[],
  };
}

export function goldenBackup() {
  const pdf = {
    ...book(pdfId, "ئىز", 12),
    cover: "data:image/webp;base64,UklGRg==",
    favorite: true,
    status: "reading",
    shelves: ["Roman"],
    bookmarks: [
      { page: 3, label: "" },
      { page: 5, label: "Bab 2" },
    ],
    annotations: [
      {
        id: annotationId,
        page: 4,
        text: "ياخشى",
        rects: [{ x: 0.1, y: 0.2, width: 0.5, height: 0.05 }],
        note: "",
        color: "yellow",
        createdAt: "2025-03-02T09:00:00.000Z",
      },
    ],
  };
  return {
    format: "varek-backup",
    version: 1,
    books: [pdf, book(epubId, "Kitap", 30, "epub"), { ...book(mdId, "Notes", 3, "md"), status: "finished", finishedAt: "2025-03-03T00:00:00.000Z" }],
    snapshots: [{ id: "5c1d2e3f-0000-4000-8000-000000000001", bookId: pdfId, page: 12, image: png, createdAt: "2025-03-02T10:00:00.000Z" }],
    preferences: {
      language: "tr",
      theme: "ocean",
      goal: 2.5,
      reducedMotion: true,
      reading: { font: "naskh", lineHeight: 1.8, width: "wide", align: "justify" },
      shelves: ["Roman"],
      earned: ["firstBook"],
      quotes: ["Bilgi güçtür."],
      reminder: { enabled: true, time: "21:30", days: [1, 3, 0], quote: false },
      timer: { work: 25, rest: 5 },
      yearGoal: 12,
      tray: true,
    },
    stats: {
      "2025-03-01": { seconds: 600, pages: [`${pdfId}:1`], books: { [pdfId]: 600 } },
      "2025-03-02": { seconds: 0, pages: [] },
    },
    files: { [pdfId]: bytesToBase64(pdfBytes()), [epubId]: bytesToBase64(epubBytes), [mdId]: "" },
    designs: [
      {
        id: "design-1",
        kind: "quote",
        text: "Söz",
        title: "",
        author: "",
        createdAt: "2025-03-02T11:00:00.000Z",
        updatedAt: "2025-03-02T11:00:00.000Z",
        ratio: "square",
        width: 1080,
        height: 1080,
        background: { type: "gradient", colors: ["#112233", "#AABBCC"], angle: 135, dim: 0 },
        thumb: "data:image/jpeg;base64,/9j/",
        accent: "#ffcc00",
        textStyle: { font: "ukij", size: 48, color: "#FFFFFF", lineHeight: 1.5, align: "center" },
      },
    ],
    words: [
      {
        id: "word-1",
        text: "كىتاب",
        meaning: "book",
        context: "بۇ كىتاب",
        bookTitle: "ئىز",
        page: 4,
        createdAt: "2025-03-02T12:00:00.000Z",
        box: 2,
        due: "2025-03-05",
      },
    ],
  };
}

export type GoldenBackup = ReturnType<typeof goldenBackup>;

/** The host's scan of a backup file, made with the page's scanner (the host's follows its rule). */
export function scanLikeTheHost(file: Uint8Array, marker: string): BackupOutline {
  const scanner = new StructureScanner();
  scanner.scan(file);
  const parts: Uint8Array[] = [];
  let kept = 0;
  for (const [index, text] of scanner.found.entries()) {
    parts.push(file.subarray(kept, text.start), ascii(marker + index));
    kept = text.end;
  }
  parts.push(file.subarray(kept));
  const document = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    document.set(part, at);
    at += part.length;
  }
  return { document: bytesToBase64(document), texts: scanner.found };
}
