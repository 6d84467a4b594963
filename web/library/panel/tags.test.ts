// The tags text of the book dialog.
import { describe, expect, it } from "vitest";
import { formatTags, parseTags } from "./tags";

describe("tags", () => {
  it.each([
    ["comma with a blank, Arabic comma, two commas and a trailing blank", "history, poetry،classic,, ", ["history", "poetry", "classic"]],
    ["Uyghur tags around an Arabic comma", "تارىخ ، شېئىر", ["تارىخ", "شېئىر"]],
    ["empty text gives no tags", "", []],
    ["only separators", " , ، ,", []],
    ["a blank inside a tag stays", "science fiction", ["science fiction"]],
    ["a repeated tag is kept as typed", "a, a", ["a", "a"]],
  ])("%s", (_name, text, expected) => {
    expect(parseTags(text)).toEqual(expected);
  });

  it("shows the tags joined by a comma and a blank, and reads them back", () => {
    const tags = ["history", "poetry", "تارىخ"];
    expect(formatTags(tags)).toBe("history, poetry, تارىخ");
    expect(parseTags(formatTags(tags))).toEqual(tags);
  });
});
