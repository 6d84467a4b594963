// Saving the book dialog: title check, status with its finishing time, and the stored patch.
import { describe, expect, it } from "vitest";
import { bookEditPatch, declaredDirection, editedTitle, formatSizeMb, statusChange } from "./bookEdit";

const now = "2025-06-01T10:00:00.000Z";
const earlier = "2025-01-01T09:00:00.000Z";

describe("title", () => {
  it.each([
    ["trimmed", "  Calm  ", "Calm"],
    ["blanks only are refused like an empty title", "   ", null],
    ["tabs and line breaks only are refused", "\t\n", null],
    ["empty is refused", "", null],
    ["inner blanks stay", " A  B ", "A  B"],
  ])("%s", (_name, text, expected) => {
    expect(editedTitle(text)).toBe(expected);
  });
});

describe("status and finishedAt", () => {
  it.each([
    ["finishing sets finishedAt", {}, "finished", { status: "finished", finishedAt: now }],
    ["finishing again keeps the first time", { finishedAt: earlier }, "finished", { status: "finished", finishedAt: earlier }],
    ["reading again removes finishedAt", { finishedAt: earlier }, "reading", { status: "reading", finishedAt: undefined }],
    ["want removes finishedAt", { finishedAt: earlier }, "want", { status: "want", finishedAt: undefined }],
    ["an absent status is want", {}, undefined, { status: "want", finishedAt: undefined }],
    ["an empty stored finishedAt counts as missing", { finishedAt: "" }, "finished", { status: "finished", finishedAt: now }],
  ])("%s", (_name, book, status, expected) => {
    expect(statusChange(book, status, now)).toEqual(expected);
  });

  it("a removed finishedAt is an explicit field, so the store drops it", () => {
    expect(Object.keys(statusChange({ finishedAt: earlier }, "reading", now))).toContain("finishedAt");
  });
});

describe("save patch", () => {
  it("stores the trimmed title, the author as typed, tags, status and shelves", () => {
    expect(
      bookEditPatch({}, { title: " Calm ", author: " Mira ", tags: ["a", "b"], status: "finished", shelves: ["Work"] }, now),
    ).toEqual({ title: "Calm", author: " Mira ", tags: ["a", "b"], status: "finished", finishedAt: now, shelves: ["Work"] });
  });

  it("absent status and shelves are stored as want and an empty list", () => {
    expect(bookEditPatch({ finishedAt: earlier }, { title: "T", author: "", tags: [] }, now)).toEqual({
      title: "T", author: "", tags: [], status: "want", finishedAt: undefined, shelves: [],
    });
  });

  it("a title of blanks saves nothing", () => {
    expect(bookEditPatch({}, { title: "  ", author: "x", tags: [] }, now)).toBeNull();
  });

  // The book declares its Latin-first title right to left and its author left to right.
  const declared = { title: "2024 يىلى", author: "Mira", direction: { title: "rtl", author: "ltr" } as const };
  it.each([
    ["both texts kept keep both", { title: " 2024 يىلى ", author: "Mira" }, { title: "rtl", author: "ltr" }],
    ["a retyped title drops its own", { title: "New title", author: "Mira" }, { author: "ltr" }],
    ["both retyped drop the declaration", { title: "New", author: "Ayşe" }, undefined],
  ])("declared directions: %s", (_name, texts, direction) => {
    expect(bookEditPatch(declared, { ...texts, tags: [] }, now)?.direction).toEqual(direction);
  });
});

describe("field direction", () => {
  it.each([
    ["the declared text takes the declaration", "Varek", "Varek", "rtl", "rtl"],
    ["a retyped text reads by its letters", "Varek!", "Varek", "rtl", "ltr"],
    ["no declaration reads by its letters", "كىتاب", "كىتاب", undefined, "rtl"],
    ["an emptied field follows the interface", "", "Varek", "rtl", undefined],
  ] as const)("%s", (_name, text, declaredText, declared, dir) => {
    expect(declaredDirection(text, declaredText, declared)).toBe(dir);
  });
});

describe("size", () => {
  it.each([
    [0, "0.0 MB"],
    [1048576, "1.0 MB"],
    [1572864, "1.5 MB"],
    [52_000_000, "49.6 MB"],
  ])("%i bytes read %s", (size, text) => {
    expect(formatSizeMb(size)).toBe(text);
  });
});
