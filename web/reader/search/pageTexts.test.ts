// @vitest-environment jsdom
// The page texts a converted book is searched in: a phrase that runs from one block into the next
// is found as a reader types it, and no false word is made of the end of one and the start of another.
import { describe, expect, it } from "vitest";
import { readPageTexts } from "./pageTexts";
import { searchTextPages } from "./searchDocument";

// How the DOCX converter writes a heading over a list of code lines, and a table of two cells.
const wordCodeList =
  "<h2>Key derivation</h2><ul><li><p>pbkdf2_hmac()</p></li><li><p>scrypt()</p></li></ul>" +
  "<table><tr><td><p>Salt</p></td><td><p>16 bytes</p></td></tr></table><p>first line<br>second line</p>";

describe("searching the texts of converted pages", () => {
  it.each([
    ["a heading into a list item", "derivation pbkdf2_hmac", 1],
    ["one list item into the next", "pbkdf2_hmac() scrypt()", 1],
    ["one cell into the next", "salt 16 bytes", 1],
    ["a broken line into the next", "first line second", 1],
    ["no word across a heading and a list item", "derivationpbkdf2", 0],
    ["no word across two list items", "hmac()scrypt", 0],
    ["no word across two cells", "Salt16", 0],
    ["no word across a line break", "linesecond", 0],
  ])("%s", async (_name, query, found) => {
    const texts = await readPageTexts([wordCodeList]);
    expect(searchTextPages(texts, query)).toHaveLength(found);
  });

  it("gives a snippet with the words apart", async () => {
    const [result] = searchTextPages(await readPageTexts([wordCodeList]), "scrypt");
    expect(result.snippet).toBe("Key derivation pbkdf2_hmac() scrypt() Salt 16 bytes first line second line");
  });
});
