// Exporting notes inside the desktop host: the file name offered in the save dialog, the bytes
// written to the chosen path, and what the reader is told when it goes wrong.
import JSZip from "jszip";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { createFakeHost, installFakeHost, type FakeHost } from "../../core/fakeHost";
import { setDesktopHostForTesting } from "../../core/hostPath";
import { makeBook, type Book } from "../../core/records";
import type { TextKey } from "../../core/i18n/i18n";
import { exportNotesFile } from "./exportNotes";
import { latinBook } from "./fixtures/notesBooks";

const labels = () => ({ page: "Page", bookmarks: "Bookmarks" });
const book = (extra: Partial<Book> = {}): Book => ({
  ...makeBook({ title: "Why/How: Reading?", hash: "b".repeat(64), size: 10, pageCount: 9 }),
  annotations: latinBook.annotations,
  bookmarks: latinBook.bookmarks,
  ...extra,
});

describe("exportNotesFile inside the desktop host", () => {
  let host: FakeHost;
  let uninstall: () => void;
  let toasts: [TextKey, boolean | undefined][];
  const notify = (key: TextKey, error?: boolean) => void toasts.push([key, error]);

  beforeEach(() => {
    host = createFakeHost();
    uninstall = installFakeHost(host);
    setDesktopHostForTesting(true);
    toasts = [];
  });
  afterEach(() => {
    setDesktopHostForTesting(false);
    uninstall();
  });

  it("saves the Markdown under the book's name to the chosen path, as UTF-8 without a byte-order mark, and says nothing", async () => {
    host.dialogAnswer = "/home/reader/notes.md";
    await exportNotesFile(book({ title: "Kitab ئاستا" }), false, { notify, labels });
    expect(host.calls[0]).toMatchObject({ name: "plugin:dialog|save", args: { options: { defaultPath: "Kitab ئاستا-notes.md" } } });
    const bytes = host.exported.get("/home/reader/notes.md")!;
    expect(Array.from(bytes.slice(0, 3))).not.toEqual([0xef, 0xbb, 0xbf]);
    const text = new TextDecoder().decode(bytes);
    expect(text.startsWith("# Kitab ئاستا\n\n## Page 1\n\n> Start here\n")).toBe(true);
    expect(toasts).toEqual([]);
  });

  it("saves the Word package under the book's name, and says nothing", async () => {
    host.dialogAnswer = "/home/reader/notes.docx";
    await exportNotesFile(book(), true, { notify, labels });
    expect(host.calls[0]).toMatchObject({ args: { options: { defaultPath: "Why_How_ Reading_-notes.docx" } } });
    const zip = await JSZip.loadAsync(host.exported.get("/home/reader/notes.docx")!);
    expect(Object.keys(zip.files)).toEqual(["[Content_Types].xml", "_rels/.rels", "word/document.xml"]);
    expect(await zip.file("word/document.xml")!.async("string")).toContain("Start here");
    expect(toasts).toEqual([]);
  });

  it.each([
    ["a cancelled save dialog writes nothing and shows nothing", null, undefined, []],
    ["a refused write shows the error toast", "/readonly/notes.md", "Permission denied (os error 13)", [["storageError", true]]],
  ] as const)("%s", async (_name, answer, failure, expected) => {
    host.dialogAnswer = answer;
    if (failure) host.failNext("export_file", failure);
    await exportNotesFile(book(), false, { notify, labels });
    expect(host.exported.size).toBe(0);
    expect(toasts).toEqual(expected);
  });

  it.each([false, true])("a file that cannot be built (word %s) shows the error toast and opens no dialog", async (word) => {
    // A damaged record whose annotations are not a list.
    await exportNotesFile(book({ annotations: null as unknown as Book["annotations"] }), word, { notify, labels });
    expect(host.calls).toEqual([]);
    expect(toasts).toEqual([["storageError", true]]);
  });
});
