// The Markdown export against golden files of two small books, and its layout rules.
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { tables } from "../../core/i18n/i18n";
import type { Annotation } from "../../core/records";
import { latinBook, uyghurBook, type NotesBook } from "./fixtures/notesBooks";
import { notesToMarkdown, sortedAnnotations } from "./notesMarkdown";

const golden = (name: string) => readFileSync(new URL(`./fixtures/${name}`, import.meta.url), "utf8");
const labelsOf = (language: "en" | "ug") => ({ page: tables[language].page, bookmarks: tables[language].bookmarks });

describe("notesToMarkdown", () => {
  it.each([
    ["an English book with English labels", latinBook, "en" as const, "latinBook.md"],
    ["a Uyghur book without author, with Uyghur labels", uyghurBook, "ug" as const, "uyghurBook.md"],
  ])("writes %s as its golden file", (_name, book, language, file) => {
    expect(notesToMarkdown(book, labelsOf(language))).toBe(golden(file));
  });

  const bare: NotesBook = { title: "Empty", author: "", annotations: [], bookmarks: [] };
  it.each([
    ["no annotations, no bookmarks, no author: title and the bookmarks heading", bare, "# Empty\n\n\n## Bookmarks\n\n\n"],
    ["an author is its own paragraph", { ...bare, author: "A. Writer" }, "# Empty\n\nA. Writer\n\n\n## Bookmarks\n\n\n"],
    [
      "Markdown characters are not escaped",
      { ...bare, title: "# *Not* [escaped]" },
      "# # *Not* [escaped]\n\n\n## Bookmarks\n\n\n",
    ],
  ])("%s", (_name, book, text) => {
    expect(notesToMarkdown(book, labelsOf("en"))).toBe(text);
  });
});

describe("sortedAnnotations", () => {
  const at = (id: string, page: number, createdAt: string): Annotation => ({ id, page, createdAt, text: id, rects: [], note: "", color: "yellow" });

  it("orders by page, and within a page oldest first, whatever the stored order", () => {
    const stored = [
      at("p4-late", 4, "2026-01-05T12:00:00.000Z"),
      at("p2", 2, "2026-01-09T00:00:00.000Z"),
      at("p4-early", 4, "2026-01-05T08:00:00.000Z"),
      at("p1", 1, "2026-02-01T00:00:00.000Z"),
      at("p3", 3, "2026-01-01T00:00:00.000Z"),
    ];
    expect(sortedAnnotations(stored).map((a) => a.id)).toEqual(["p1", "p2", "p3", "p4-early", "p4-late"]);
    expect(stored[0].id).toBe("p4-late");
  });
});
