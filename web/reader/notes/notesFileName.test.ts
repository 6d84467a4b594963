// The suggested file name of an export: unsafe and control characters replaced, the title cut to
// 150 characters without splitting one.
import { describe, expect, it } from "vitest";
import { notesFileName } from "./notesFileName";

const name = (title: string, extension: "md" | "docx" = "md") => notesFileName({ title }, extension);

describe("notesFileName", () => {
  it.each([
    ["a plain title", "Slow Reading", "md", "Slow Reading-notes.md"],
    ["a Word export", "Slow Reading", "docx", "Slow Reading-notes.docx"],
    ["slash, colon and question mark", "Why/How: Reading?", "docx", "Why_How_ Reading_-notes.docx"],
    ["every unsafe character", '<>:"/\\|?*', "md", "_________-notes.md"],
    ["control characters", "A\tB\nC\u0000D\u007fE\u009fF", "md", "A_B_C_D_E_F-notes.md"],
    ["a Uyghur title stays as it is", "ئاستا ئوقۇش", "md", "ئاستا ئوقۇش-notes.md"],
    ["other punctuation stays", "Dots. Commas, (and) 'quotes'", "md", "Dots. Commas, (and) 'quotes'-notes.md"],
  ] as const)("%s", (_name, title, extension, expected) => {
    expect(name(title, extension)).toBe(expected);
  });

  it.each([
    ["150 letters are kept whole", "a".repeat(150), "a".repeat(150)],
    ["151 letters lose the last", "a".repeat(151), "a".repeat(150)],
    ["Uyghur letters count one each", "ئ".repeat(200), "ئ".repeat(150)],
    ["a character outside the first plane is not split", "a".repeat(149) + "😀😀", "a".repeat(149) + "😀"],
    ["a letter is not parted from its mark", "a".repeat(149) + "e\u0301x", "a".repeat(149)],
    ["unsafe characters are replaced before the cut", ":".repeat(160), "_".repeat(150)],
  ])("%s", (_name, title, kept) => {
    const file = name(title);
    expect(file).toBe(`${kept}-notes.md`);
    expect(Array.from(file.slice(0, -"-notes.md".length)).length).toBeLessThanOrEqual(150);
  });
});
