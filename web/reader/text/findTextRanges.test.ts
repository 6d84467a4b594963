// @vitest-environment jsdom
// Matching a text in a rendered page: whitespace and letter case ignored, matches across elements,
// first or every match, and pages whose lower-case text is longer than the text itself.
import { describe, expect, it } from "vitest";
import type { Annotation } from "../../core/records";
import { findTextRanges } from "./findTextRanges";
import { textHighlightRanges } from "./textHighlights";

function page(html: string, number = 1): HTMLElement {
  const element = document.createElement("article");
  element.className = "text-page";
  element.dataset.page = String(number);
  element.innerHTML = html;
  return element;
}

// A range's markup shows where it starts and ends (without the paragraph it lies in).
const markupOf = (ranges: Range[]) =>
  ranges.map((range) => {
    const holder = document.createElement("div");
    holder.append(range.cloneContents());
    return holder.innerHTML.replace(/^<p>|<\/p>$/g, "");
  });

// Each range as the text it covers.
const covered = (ranges: Range[]) => ranges.map((range) => range.toString());

describe("finding a text in a page", () => {
  it.each([
    ["two words with two spaces, across a paragraph break, capitalised", "<p>the slow</p><p>Reading of it</p>", "slow  reading", false, ["slow</p><p>Reading"]],
    ["a note that occurs three times marks its first", "<p>Ink, ink and INK.</p>", "ink", false, ["Ink"]],
    ["a query that occurs three times marks all three", "<p>Ink, ink and INK.</p>", "ink", true, ["Ink", "ink", "INK"]],
    ["a match runs across inline elements", "<p>quiet <b>wat</b><i>er</i> here</p>", "QUIET WATER", true, ["quiet <b>wat</b><i>er</i>"]],
    ["a dotted capital I is found without its dot", "<p>Old İSTANBUL maps</p>", "istanbul", true, ["İSTANBUL"]],
    ["the capital itself is found too", "<p>Old İstanbul maps</p>", "İSTANBUL", true, ["İstanbul"]],
    ["marks after a dotted capital land on their own letters", "<p>İz, then ink and Ink.</p>", "ink", true, ["ink", "Ink"]],
    ["letters beyond the basic plane keep both halves", "<p>a 𝒜bc 𝒜bc</p>", "𝒜B", true, ["𝒜b", "𝒜b"]],
    ["a blank text matches nothing", "<p>words</p>", "  \n ", true, []],
    ["a text no longer on its page matches nothing", "<p>words</p>", "vanished", true, []],
  ])("%s", (_name, html, text, all, expected) => {
    const root = page(html);
    const ranges = findTextRanges(root, text, all);
    expect(markupOf(ranges)).toEqual(expected);
    for (const range of ranges) expect(root.contains(range.startContainer) && root.contains(range.endContainer)).toBe(true);
  });

  it.each([
    ["a phrase across two paragraphs", "<p>key derivation</p><p>pbkdf2 here</p>", "derivation pbkdf2", ["derivation</p><p>pbkdf2"]],
    ["no word across two paragraphs", "<p>key derivation</p><p>pbkdf2 here</p>", "derivationpbkdf2", []],
    ["no word across two cells", "<table><tr><td>Salt</td><td>16</td></tr></table>", "salt16", []],
    ["no word across a line break", "<p>first line<br>second</p>", "linesecond", []],
    ["no word across a list item, though it matches inside the next", "<ul><li>ab</li><li>cab</li></ul>", "bc", []],
    ["a word across inline markup", "<p>un<b>break</b>able</p>", "unbreakable", ["un<b>break</b>able"]],
    ["a later match after a false one", "<p>ab</p><p>c abc</p>", "abc", ["abc"]],
  ])("as a search reads the page: %s", (_name, html, text, expected) => {
    const ranges = findTextRanges(page(html), text, true, true);
    expect(markupOf(ranges)).toEqual(expected);
  });

  it("covers the page's own characters, leaving the whitespace around the match out", () => {
    const ranges = findTextRanges(page("<p>  one\n two  </p>"), "one two", false);
    expect(covered(ranges)).toEqual(["one\n two"]);
  });
});

describe("highlight ranges over the mounted pages", () => {
  const note = (id: string, pageNumber: number, text: string, color: string): Annotation =>
    ({ id, page: pageNumber, text, rects: [], note: "", color, createdAt: "2026-01-05T10:00:00.000Z" }) as Annotation;

  it("gives each note its colour on its own page and the query every match on every page", () => {
    const stage = document.createElement("div");
    stage.append(page("<p>Green river, blue river.</p>", 3), page("<p>River of ink.</p>", 4));
    const ranges = textHighlightRanges(
      stage,
      [note("a", 3, "blue river", "blue"), note("b", 4, "ink", "pink"), note("c", 9, "river", "yellow"), note("d", 3, "river", "purple")],
      "river",
    );
    const texts = Object.fromEntries([...ranges].map(([name, list]) => [name, covered(list)]));
    expect(texts).toEqual({
      "varek-search": ["river", "river", "River"],
      "varek-yellow": [],
      "varek-green": [],
      "varek-blue": ["blue river"],
      "varek-pink": ["ink"],
    });
  });

  it("marks no search while the query is blank, and nothing without a stage", () => {
    const stage = document.createElement("div");
    stage.append(page("<p>river</p>"));
    expect(textHighlightRanges(stage, [], "   ").get("varek-search")).toEqual([]);
    expect([...textHighlightRanges(null, [note("a", 1, "river", "green")], "river").values()].flat()).toEqual([]);
  });
});
