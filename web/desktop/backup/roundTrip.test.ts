// @vitest-environment node
// Whatever the program stores comes back from its own backup: generated libraries (every format,
// marks on every page and past a page count that shrank, Uyghur and Turkish texts, empty fields,
// the largest allowed values) are exported, the storage is wiped, and the restore into the empty
// storage gives equal records and byte-identical book files, through the desktop host's commands
// and through the browser's blob alike, and from a file chosen in the host's open dialog, where the
// host reads each book from the file itself.
import { afterEach, describe, expect, it } from "vitest";
import { createFakeHost, installFakeHost, type FakeHost } from "../../core/fakeHost";
import { invokeCommand } from "../../core/framework";
import { setDesktopHostForTesting } from "../../core/hostPath";
import { bookFormats, type Book, type BookFormat } from "../../core/records";
import { storageClient } from "../../core/storageClient";
import { readBackupFile } from "./backupReader";
import { buildBackupBlob, exportBackup, writeBackupOnHost } from "./exportBackup";
import { textPieceChars } from "./fileText";
import { importBackup } from "./importBackup";
import { bookFileSaver } from "./restoreBookFile";
import { scanLikeTheHost } from "./testBackup";
import { checkBackup } from "./validateBackup";

interface LibraryCase {
  name: string;
  formats: (BookFormat | undefined)[];
  /** Pages the book has now, and how many it had when the marks were made. */
  pageCount: number;
  markedPages: number;
  bookBytes: number;
}

const cases: LibraryCase[] = [
  { name: "every format, marks on every page", formats: [undefined, ...bookFormats], pageCount: 4, markedPages: 4, bookBytes: 3000 },
  { name: "a converted book that reopened with fewer pages", formats: ["epub", "docx", "md"], pageCount: 2, markedPages: 9, bookBytes: 900 },
  { name: "empty text books and a one-page PDF", formats: ["md", "txt", "pdf"], pageCount: 1, markedPages: 3, bookBytes: 0 },
  { name: "a book several pieces long", formats: ["pdf"], pageCount: 3, markedPages: 3, bookBytes: 12 * 1024 * 1024 + 7 },
];

let seed = 1;
function bytesOf(format: BookFormat | undefined, size: number): Uint8Array {
  const bytes = new Uint8Array(format === "pdf" || format === undefined ? Math.max(size, 8) : size);
  let x = seed++ * 2654435761;
  for (let i = 0; i < bytes.length; i += 1) {
    x = (x * 1103515245 + 12345) >>> 0;
    bytes[i] = x >>> 24;
  }
  if (format === "pdf" || format === undefined) bytes.set(new TextEncoder().encode("%PDF-1.7"), 0);
  if ((format === "epub" || format === "docx") && size >= 4) bytes.set([0x50, 0x4b, 0x03, 0x04], 0);
  if ((format === "epub" || format === "docx") && size < 4) return Uint8Array.from([0x50, 0x4b, 0x03, 0x04]);
  return bytes;
}

const hex = (n: number, width: number) => n.toString(16).padStart(width, "0");
const uuid = (kind: number, n: number) => `${hex(kind, 8)}-0000-4000-8000-${hex(n, 12)}`;

function library(c: LibraryCase) {
  const files = new Map<string, Uint8Array>();
  const books: Book[] = c.formats.map((format, index) => {
    const id = uuid(1, index + 1 + seed * 100);
    const pages = Array.from({ length: c.markedPages }, (_, i) => i + 1);
    const book: Book = {
      id,
      title: index % 2 ? "Kürk Mantolu Madonna — şçğüöı" : "ئۇيغۇر تىلى: «ئىز»",
      author: index === 0 ? "" : "Abdurehim Ötkür",
      tags: index === 0 ? [] : ["şiir", "شېئىر"],
      hash: "ab".repeat(32),
      size: c.bookBytes,
      pageCount: c.pageCount,
      cover: index % 2 ? "" : "data:image/png;base64,iVBORw0KGgo=",
      ...(format === undefined ? {} : { format }),
      addedAt: "2025-03-01T08:00:00.000Z",
      lastOpenedAt: index === 0 ? "" : "2025-03-02T08:00:00.000Z",
      favorite: index % 2 === 0,
      progress: { page: c.pageCount, offset: 0, zoom: index % 2 ? 8 : 0.1, mode: "double", fit: "custom" },
      bookmarks: pages.map((page) => ({ page, label: page % 2 ? "" : `بەت ${page} — sayfa` })),
      annotations: pages.map((page) => ({
        id: uuid(2, page + index * 1000 + seed * 100000),
        page,
        text: "ياخشى كىتاب",
        rects: format === "pdf" || format === undefined ? [{ x: 0, y: 1, width: 1, height: 0 }] : [],
        note: page % 2 ? "" : "Not: çok güzel — ناھايىتى ياخشى",
        color: (["yellow", "green", "blue", "pink"] as const)[page % 4],
        createdAt: "2025-03-02T09:00:00.000Z",
      })),
      ...(index % 2 ? { status: "finished" as const, finishedAt: "2025-03-03T00:00:00.000Z" } : {}),
      shelves: index === 0 ? [] : ["Roman"],
    };
    files.set(id, bytesOf(format, c.bookBytes));
    return book;
  });
  const snapshots = books.flatMap((book, index) =>
    Array.from({ length: c.markedPages }, (_, i) => ({
      id: uuid(3, i + 1 + index * 1000 + seed * 100000),
      bookId: book.id,
      page: i + 1,
      image: "data:image/png;base64,iVBORw0KGgo=",
      createdAt: "2025-03-02T10:00:00.000Z",
    })),
  );
  const state = {
    books,
    snapshots,
    preferences: {
      language: "ug",
      theme: "midnight",
      goal: 240,
      reducedMotion: false,
      reading: { font: "ukij", lineHeight: 4, width: "narrow", align: "start" },
      shelves: [],
      earned: [],
      quotes: ["بىلىم — كۈچ"],
      reminder: { enabled: false, time: "00:00", days: [0, 1, 2, 3, 4, 5, 6], quote: true },
      timer: { work: 180, rest: 60 },
      yearGoal: 1000,
    },
    stats: { "2025-03-01": { seconds: 0, pages: [], books: {} } },
    designs: [],
    words: [
      { id: "w", text: "كىتاب", meaning: "", context: "", bookTitle: "", page: 0, createdAt: "", box: 5, due: "2025-03-05" },
    ],
  };
  return { state, files };
}

function hostWith(files: Map<string, Uint8Array>): FakeHost {
  const host = createFakeHost();
  for (const [id, bytes] of files) host.files.set(id, bytes);
  host.dialogAnswer = "/backups/varek-backup.json";
  return host;
}

// Deep equality over tens of millions of elements takes minutes; the bytes compare at once.
const sameBytes = (a: Uint8Array, b: Uint8Array) => Buffer.from(a.buffer, a.byteOffset, a.length).equals(b);

const quietStore = { getState: () => ({ flush: async () => {}, setActive: () => {}, initialize: async () => {} }) };

const restoreDeps = {
  store: quietStore,
  storage: storageClient,
  read: readBackupFile,
  keepPosition: () => {},
  saveBook: bookFileSaver(storageClient),
};

type Library = ReturnType<typeof library>;

function expectRestored(target: FakeHost, state: Library["state"], files: Library["files"]): void {
  const stored = (collection: string) => new Map([...(target.records.get(collection) ?? new Map<string, string>())].map(([id, text]) => [id, JSON.parse(text)]));
  const books = stored("books");
  expect(books.size).toBe(state.books.length);
  for (const book of state.books) {
    expect(books.get(book.id)).toEqual(book);
    expect(sameBytes(target.files.get(book.id)!, files.get(book.id)!)).toBe(true);
  }
  expect([...stored("snapshots").values()]).toEqual(state.snapshots);
  const settings = stored("settings");
  expect(settings.get("preferences")).toEqual(state.preferences);
  expect(settings.get("stats")).toEqual(state.stats);
  expect(settings.get("designs")).toEqual(state.designs);
  expect(settings.get("words")).toEqual(state.words);
}

let uninstall = () => {};
afterEach(() => {
  uninstall();
  setDesktopHostForTesting(false);
});

describe("a backup the program writes restores whole", () => {
  it.each(cases)("$name", async (c) => {
    const { state, files } = library(c);
    const source = hostWith(files);
    uninstall = installFakeHost(source);
    setDesktopHostForTesting(true);

    const exportDeps = {
      store: { getState: () => ({ ...state, flush: async () => {} }) as never },
      storage: storageClient,
      save: async () => false,
      now: () => new Date("2026-03-04T12:00:00Z"),
      hostWriter: () => writeBackupOnHost,
    };
    await expect(exportBackup(exportDeps)).resolves.toBe(true);
    const written = source.exported.get("/backups/varek-backup.json")!;
    // The browser's blob and the host's file are the same document.
    const blob = await buildBackupBlob(state as never, async (id) => files.get(id)!);
    expect(sameBytes(new Uint8Array(await blob.arrayBuffer()), written)).toBe(true);
    uninstall();

    // Wiped: the restore goes into empty storage.
    const target = createFakeHost();
    uninstall = installFakeHost(target);
    const file = new Blob([written as BlobPart], { type: "application/json" });
    const read = await readBackupFile(file);
    expect(checkBackup(read.value, read.fileText)).toBe(true);
    await importBackup(file, restoreDeps);

    expectRestored(target, state, files);
    // The big book went over in pieces of its Base64 text, never as one, for the host to decode.
    const pieces = target.calls.filter((call) => call.name === "file_put_base64_piece");
    for (const book of state.books) {
      const chars = Math.ceil(files.get(book.id)!.length / 3) * 4;
      expect(pieces.filter((call) => call.args.id === book.id).length).toBe(Math.ceil(chars / textPieceChars));
    }
    expect(pieces.every((call) => (call.args.text as Uint8Array).length <= textPieceChars)).toBe(true);
    expect(target.calls.some((call) => call.name === "file_put")).toBe(false);
    uninstall();

    // Chosen in the host's open dialog: the page reads only the outline, the host each book.
    const chosen = createFakeHost();
    chosen.disk.set("/backups/chosen.json", written);
    chosen.openAnswer = "/backups/chosen.json";
    chosen.scanBackup = scanLikeTheHost;
    uninstall = installFakeHost(chosen);
    await invokeCommand("plugin:dialog|open", { options: { title: "Restore", filters: [] } });
    await importBackup({ hostPath: "/backups/chosen.json" }, { ...restoreDeps, read: () => Promise.reject(new Error("not read in the page")) });
    expectRestored(chosen, state, files);
    const byRange = chosen.calls.filter((call) => call.name === "restore_backup_book");
    expect(byRange.map((call) => call.args.id)).toEqual(state.books.map((book) => book.id));
    expect(chosen.calls.some((call) => call.name.startsWith("file_put"))).toBe(false);
  }, 300_000);
});
