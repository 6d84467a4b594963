// The backup file both ways: the export's blob is byte for byte the compact JSON of the backup, in
// its key order, and the reader gives back what JSON.parse gives, with each book's file decodable.
// The reader's scanner finds the texts of the cases the host's scanner is tested against.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it, vi } from "vitest";
import { readBackupFile, StructureScanner } from "./backupReader";
import { base64Pieces, bytesToBase64 } from "./base64";
import { backupFileName, buildBackupBlob, exportBackup, type ExportDeps } from "./exportBackup";
import { epubBytes, goldenBackup, pdfBytes } from "./testBackup";
import { checkBackup } from "./validateBackup";

function bigBook(size: number): Uint8Array {
  const bytes = new Uint8Array(size);
  for (let i = 0; i < size; i += 1) bytes[i] = (i * 7919) & 0xff;
  if (size >= 16) bytes.set(pdfBytes(0, 16));
  return bytes;
}

function libraryOf(golden = goldenBackup()) {
  const bytes = new Map<string, Uint8Array>([
    [golden.books[0].id, pdfBytes()],
    [golden.books[1].id, epubBytes],
    [golden.books[2].id, new Uint8Array(0)],
  ]);
  const { books, snapshots, preferences, stats, designs, words } = golden;
  return { state: { books, snapshots, preferences, stats, designs, words }, bytes, golden };
}

// Key order of the file: format, version, books, snapshots, preferences, stats, files, designs, words.
function expectedText(state: ReturnType<typeof libraryOf>["state"], files: Record<string, string>): string {
  const { books, snapshots, preferences, stats, designs, words } = state;
  return JSON.stringify({ format: "varek-backup", version: 1, books, snapshots, preferences, stats, files, designs, words });
}

describe("buildBackupBlob", () => {
  it("writes the compact JSON of the backup in its key order", async () => {
    const { state, bytes, golden } = libraryOf();
    const blob = await buildBackupBlob(state as never, async (id) => bytes.get(id)!);
    expect(blob.type).toBe("application/json");
    expect(await blob.text()).toBe(expectedText(state, golden.files));
  });

  it("leaves out designs and words that the state does not hold", async () => {
    const { state, bytes, golden } = libraryOf();
    const bare = { ...state, designs: undefined, words: undefined };
    const text = await (await buildBackupBlob(bare as never, async (id) => bytes.get(id)!)).text();
    expect(text).toBe(expectedText(bare as never, golden.files));
    expect(text.endsWith("}}")).toBe(true);
  });

  it("encodes a book of several pieces as one Base64 text", async () => {
    const big = bigBook(3 * 7 + 2);
    const { state } = libraryOf();
    const one = { ...state, books: [state.books[0]], snapshots: [] };
    const text = await (await buildBackupBlob(one as never, async () => big, 6)).text();
    expect(JSON.parse(text).files[state.books[0].id]).toBe(bytesToBase64(big));
  });

  it.each([1, 2, 3, 4, 9, 10])("joins the pieces of %i bytes into the whole text", (size) => {
    const bytes = bigBook(size);
    expect([...base64Pieces(bytes, 3)].join("")).toBe(bytesToBase64(bytes));
  });
});

describe("exportBackup", () => {
  function deps(overrides: Partial<ExportDeps> = {}) {
    const { state, bytes, golden } = libraryOf();
    const order: string[] = [];
    const flush = vi.fn(async () => void order.push("flush"));
    const made: ExportDeps = {
      store: { getState: () => ({ ...state, flush }) as never },
      storage: {
        readFile: vi.fn(async (id: string) => {
          order.push(`read ${id}`);
          return bytes.get(id)!;
        }),
        all: vi.fn(async () => [] as never[]),
      },
      save: vi.fn(async () => true),
      now: () => new Date("2026-03-04T23:30:00+03:00"),
      ...overrides,
    };
    return { made, order, state, golden };
  }

  it("flushes first, reads each book in turn and saves under the UTC date", async () => {
    const { made, order, state } = deps();
    await expect(exportBackup(made)).resolves.toBe(true);
    expect(order).toEqual(["flush", ...state.books.map((book) => `read ${book.id}`)]);
    expect(made.save).toHaveBeenCalledWith(expect.any(Blob), "varek-backup-2026-03-04.json");
  });

  it("writes the stored pictures of covers the page shows by address, and reads them only then", async () => {
    const { made, state, golden } = deps();
    const shown = state.books.map((book) => (book.cover ? { ...book, cover: `varek://localhost/cover/${book.id}` } : book));
    made.store = { getState: () => ({ ...state, books: shown, flush: async () => {} }) as never };
    made.storage.all = vi.fn(async () => state.books as never[]);
    await exportBackup(made);
    const blob = vi.mocked(made.save).mock.calls[0][0];
    expect(await blob.text()).toBe(expectedText(state, golden.files));
    expect(made.storage.all).toHaveBeenCalledWith("books", { storedCovers: true });

    const again = deps();
    await exportBackup(again.made);
    expect(again.made.storage.all).not.toHaveBeenCalled();
  });

  it("resolves false when the save dialog is cancelled", async () => {
    const { made } = deps({ save: async () => false });
    await expect(exportBackup(made)).resolves.toBe(false);
  });

  it("rejects without saving when a book file cannot be read", async () => {
    const save = vi.fn(async () => true);
    const { made } = deps({
      save,
      storage: { readFile: async () => Promise.reject(new Error("file_get")), all: async () => [] },
    });
    await expect(exportBackup(made)).rejects.toThrow("file_get");
    expect(save).not.toHaveBeenCalled();
  });

  it.each([
    ["2026-01-01T00:10:00+02:00", "varek-backup-2025-12-31.json"],
    ["2026-07-09T12:00:00Z", "varek-backup-2026-07-09.json"],
  ])("names a backup made at %s %s", (when, name) => {
    expect(backupFileName(new Date(when))).toBe(name);
  });
});

describe("readBackupFile", () => {
  const cases: [string, (text: string) => string][] = [
    ["the exporter's text", (text) => text],
    ["an indented text", (text) => JSON.stringify(JSON.parse(text), null, 2)],
    [
      "a book field named files and escaped quotes",
      (text) => {
        const value = JSON.parse(text);
        value.books[0].files = { [value.books[0].id]: "QUJD" };
        value.books[0].title = 'say "files": {';
        return JSON.stringify(value);
      },
    ],
    [
      "files written with an escape in its key and a file text with an escape",
      (text) => {
        const value = JSON.parse(text);
        value.files.extra = "a\\\"b";
        return JSON.stringify(value).replace('"files":', '"fil\\u0065s":');
      },
    ],
  ];

  it.each(cases)("reads %s as JSON.parse does", async (_, variant) => {
    const { state, bytes, golden } = libraryOf();
    const text = variant(expectedText(state, golden.files));
    const read = await readBackupFile(new Blob([text]));
    const parsed = JSON.parse(text);
    const value = read.value as typeof parsed;
    expect({ ...value, files: undefined }).toEqual({ ...parsed, files: undefined });
    expect(Object.keys(value.files)).toEqual(Object.keys(parsed.files));
    expect(checkBackup(read.value, read.fileText)).toBe(true);
    for (const book of state.books) {
      const fileText = read.fileText(value.files[book.id])!;
      await expect(fileText.bytes()).resolves.toEqual(bytes.get(book.id));
    }
  });

  it("rejects a text that is not JSON", async () => {
    await expect(readBackupFile(new Blob(['{"format":"varek-backup",']))).rejects.toThrow(SyntaxError);
  });
});

type FixturePart = string | { hex: string } | { repeat: string; times: number };
interface ScanCase {
  name: string;
  text: FixturePart[];
  document: FixturePart[];
  texts: { firstPad: number; padding: number; broken: boolean }[];
}

const fixtures = join(dirname(fileURLToPath(import.meta.url)), "../../../tests/fixtures/backup_scan_cases.json");
const scanCases = (JSON.parse(readFileSync(fixtures, "utf8")) as { cases: ScanCase[] }).cases;

function joined(parts: FixturePart[]): Uint8Array {
  const bytes: number[] = [];
  for (const part of parts) {
    if (typeof part === "string") bytes.push(...new TextEncoder().encode(part));
    else if ("hex" in part) bytes.push(...(part.hex.match(/../g) ?? []).map((pair) => parseInt(pair, 16)));
    else bytes.push(...new TextEncoder().encode(part.repeat.repeat(part.times)));
  }
  return Uint8Array.from(bytes);
}

describe("StructureScanner, on the cases shared with the host's scanner", () => {
  it.each(scanCases.flatMap((c) => [1, 2, 3, 7, 1 << 20].map((piece) => [c.name, piece, c] as const)))(
    "%s, in pieces of %i bytes",
    (_, piece, c) => {
      const text = joined(c.text);
      const scanner = new StructureScanner();
      for (let at = 0; at < text.length; at += piece) scanner.scan(text.subarray(at, at + piece));
      const parts: number[] = [];
      let kept = 0;
      for (const [index, found] of scanner.found.entries()) {
        parts.push(...text.subarray(kept, found.start), ...new TextEncoder().encode(`@${index}`));
        kept = found.end;
      }
      parts.push(...text.subarray(kept));
      expect(Uint8Array.from(parts)).toEqual(joined(c.document));
      expect(scanner.found.map(({ firstPad, padding, broken }) => ({ firstPad, padding, broken }))).toEqual(c.texts);
      for (const found of scanner.found) {
        const content = new TextDecoder().decode(text.subarray(found.start, found.end));
        expect(found.head).toBe(content.slice(0, 1372));
      }
    },
  );
});
