// The checks a backup passes before a restore, as one table of changes to a golden backup: the
// golden file passes, every row is refused. The content checks follow the host's own file checks.
import { describe, expect, it } from "vitest";
import { bytesToBase64 } from "./base64";
import { annotationId, epubId, goldenBackup, mdId, pdfBytes, pdfId, type GoldenBackup } from "./testBackup";
import { contentPasses, isDayKey, validateBackup } from "./validateBackup";

type Json = Record<string, unknown>;
type Change = (backup: GoldenBackup & Json) => void;

const pdf = (b: GoldenBackup) => b.books[0] as unknown as Json & GoldenBackup["books"][0];
const epub = (b: GoldenBackup) => b.books[1] as unknown as Json;
const prefs = (b: GoldenBackup) => b.preferences as unknown as Json;
const design = (b: GoldenBackup) => b.designs[0] as unknown as Json & GoldenBackup["designs"][0];

const refused: [string, Change][] = [
  ["format in other letter case", (b) => (b.format = "Varek-Backup")],
  ["version 2", (b) => (b.version = 2)],
  ["books not an array", (b) => ((b as Json).books = {})],
  ["files not an object", (b) => ((b as Json).files = [])],
  ["preferences empty text", (b) => ((b as Json).preferences = "")],
  ["stats an array", (b) => ((b as Json).stats = [])],
  ["stats day key not a day", (b) => ((b.stats as Json)["2025-02-30"] = { seconds: 1, pages: [] })],
  ["stats day key another form", (b) => ((b.stats as Json)["2025-3-1"] = { seconds: 1, pages: [] })],
  ["stats seconds negative", (b) => (b.stats["2025-03-02"].seconds = -1)],
  ["stats books value not finite", (b) => ((b.stats["2025-03-01"].books as Json)[pdfId] = "600")],
  ["language unknown", (b) => (prefs(b).language = "de")],
  ["theme unknown", (b) => (prefs(b).theme = "neon")],
  ["goal above 240", (b) => (prefs(b).goal = 241)],
  ["reducedMotion not a boolean", (b) => (prefs(b).reducedMotion = 1)],
  ["reading line height above 4", (b) => (b.preferences.reading.lineHeight = 4.5)],
  ["quotes holding a number", (b) => (prefs(b).quotes = [1])],
  ["reminder time without colon", (b) => (b.preferences.reminder.time = "2130")],
  ["reminder day 7", (b) => (b.preferences.reminder.days = [7])],
  ["timer work fraction", (b) => (b.preferences.timer.work = 2.5)],
  ["yearGoal above 1000", (b) => (prefs(b).yearGoal = 1001)],
  ["design ratio unknown", (b) => (design(b).ratio = "tall")],
  ["design with three colours", (b) => (design(b).background.colors = ["#000000", "#111111", "#222222"])],
  ["design accent short colour", (b) => (design(b).accent = "#fff")],
  ["design thumb not an image", (b) => (design(b).thumb = "data:text/plain;base64,AA==")],
  ["word box 6", (b) => (b.words[0].box = 6)],
  ["word due not a date", (b) => (b.words[0].due = "soon")],
  ["book id not a UUID", (b) => (pdf(b).id = "book-1")],
  ["two books with one id", (b) => (epub(b).id = pdfId)],
  ["two book ids differing in letter case", (b) => (epub(b).id = pdfId.toUpperCase())],
  ["book cover a GIF", (b) => (pdf(b).cover = "data:image/gif;base64,R0lG")],
  ["book size negative", (b) => (pdf(b).size = -1)],
  ["page count zero", (b) => (pdf(b).pageCount = 0)],
  ["progress page past the end", (b) => (pdf(b).progress.page = 13)],
  ["progress zoom above 8", (b) => (pdf(b).progress.zoom = 9)],
  ["progress mode unknown", (b) => ((pdf(b).progress as Json).mode = "scroll")],
  ["tags not texts", (b) => ((pdf(b) as Json).tags = [null])],
  ["bookmark page fraction", (b) => (pdf(b).bookmarks[0].page = 3.5)],
  ["two bookmarks on one page", (b) => (pdf(b).bookmarks[1].page = 3)],
  ["annotation id not a UUID", (b) => (pdf(b).annotations[0].id = "note-1")],
  ["annotation colour unknown", (b) => (pdf(b).annotations[0].color = "red")],
  ["annotation rect outside the page", (b) => ((pdf(b).annotations[0].rects as Json[])[0].x = 1.5)],
  [
    "annotation id used by two books",
    (b) => ((epub(b) as { annotations: unknown[] }).annotations = [{ ...pdf(b).annotations[0], page: 1 }]),
  ],
  ["format unknown", (b) => (epub(b).format = "mobi")],
  ["status unknown", (b) => ((pdf(b) as Json).status = "later")],
  ["file missing", (b) => delete (b.files as Json)[epubId]],
  ["file with a line break", (b) => (b.files[pdfId] = `${b.files[pdfId].slice(0, 8)}\n${b.files[pdfId].slice(8)}`)],
  ["file with three =", (b) => (b.files[mdId] = "QQ===")],
  ["file that does not decode", (b) => (b.files[mdId] = "QUJDR")],
  ["PDF without its marker", (b) => (b.files[pdfId] = bytesToBase64(new Uint8Array(2048)))],
  ["PDF marker past where the host looks", (b) => (b.files[pdfId] = bytesToBase64(pdfBytes(1024)))],
  ["EPUB beginning PK without the zip header", (b) => (b.files[epubId] = bytesToBase64(Uint8Array.from([0x50, 0x4b, 0x05, 0x06])))],
  ["snapshot of a book not in the file", (b) => (b.snapshots[0].bookId = "3f2504e0-4f89-41d3-9a0c-0305e82c33ff")],
  ["snapshot page zero", (b) => (b.snapshots[0].page = 0)],
  ["bookmark page zero", (b) => (pdf(b).bookmarks[0].page = 0)],
  ["annotation page a fraction", (b) => (pdf(b).annotations[0].page = 4.5)],
  ["snapshot image a JPEG", (b) => (b.snapshots[0].image = "data:image/jpeg;base64,/9j/")],
  ["text with a lone surrogate", (b) => (pdf(b).title = "\ud800")],
  ["declared direction a text", (b) => (epub(b).direction = "rtl")],
  ["declared title direction unknown", (b) => (epub(b).direction = { title: "up" })],
];

const passing: [string, Change][] = [
  ["the golden backup itself", () => {}],
  ["PDF marker starting at byte 1,023", (b) => (b.files[pdfId] = bytesToBase64(pdfBytes(1023, 1028)))],
  ["file without padding", (b) => (b.files[mdId] = "QUJD")],
  ["no books, no snapshots, no designs, no words", (b) => Object.assign(b, { books: [], snapshots: [], files: {}, designs: undefined, words: undefined })],
  ["unknown keys kept", (b) => Object.assign(pdf(b), { extra: { anything: [1] } })],
  ["members of files that belong to no book", (b) => ((b.files as Json).other = "not base64!")],
  // A converted book that reopened with fewer pages keeps what the user marked past its new end.
  [
    "bookmark, note and snapshot past a page count that shrank",
    (b) => ((pdf(b).pageCount = 2), (pdf(b).progress.page = 2), (pdf(b).bookmarks[1].page = 13), (pdf(b).annotations[0].page = 40), (b.snapshots[0].page = 13)),
  ],
  ["empty reminder days and goal fraction", (b) => ((b.preferences.reminder.days = []), (prefs(b).goal = 1))],
  ["declared title and author directions", (b) => (epub(b).direction = { title: "rtl", author: "ltr" })],
];

describe("validateBackup", () => {
  it.each(refused)("refuses %s", (_, change) => {
    const backup = goldenBackup() as GoldenBackup & Json;
    change(backup);
    expect(validateBackup(backup)).toBe(false);
  });

  it.each(passing)("accepts %s", (_, change) => {
    const backup = goldenBackup() as GoldenBackup & Json;
    change(backup);
    expect(validateBackup(JSON.parse(JSON.stringify(backup)))).toBe(true);
  });

  it.each([null, [], "varek-backup", 1, undefined])("refuses %j without throwing", (value) => {
    expect(validateBackup(value)).toBe(false);
  });

  it("keeps annotation ids unique also across books", () => {
    const backup = goldenBackup();
    expect(backup.books[0].annotations[0].id).toBe(annotationId);
    expect(validateBackup(backup)).toBe(true);
  });
});

describe("contentPasses follows the host's book checks", () => {
  it.each([
    ["pdf", pdfBytes(0, 5), true],
    [undefined, pdfBytes(1023, 1028), true],
    ["pdf", pdfBytes(1023, 1027), false],
    ["docx", Uint8Array.from([0x50, 0x4b, 0x03, 0x04]), true],
    ["epub", Uint8Array.from([0x50, 0x4b, 0x03]), false],
    ["txt", new Uint8Array(0), true],
  ])("%s %#", (format, head, expected) => {
    expect(contentPasses(format, head)).toBe(expected);
  });
});

describe("isDayKey", () => {
  it.each([
    ["2024-02-29", true],
    ["2025-02-29", false],
    ["2025-12-31", true],
    ["2025-13-01", false],
    ["2025-00-10", false],
    ["20250301", false],
  ])("%s", (key, expected) => expect(isDayKey(key)).toBe(expected));
});
