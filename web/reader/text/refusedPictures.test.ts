// The reader's words for a refused picture as CSS strings: no text of a translation can end the
// string or the declaration it stands in.
import { describe, expect, it } from "vitest";
import { cssString } from "./refusedPictures";

describe("cssString", () => {
  it.each([
    ["plain words stay", "Picture not shown.", `"Picture not shown."`],
    ["a quotation mark is escaped", `a "b"`, `"a \\22 b\\22 "`],
    ["a backslash is escaped", "a\\b", `"a\\5c b"`],
    ["a line end is escaped", "a\nb", `"a\\a b"`],
  ])("%s", (_name, text, css) => {
    expect(cssString(text)).toBe(css);
  });
});
