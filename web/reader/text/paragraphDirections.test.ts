// @vitest-environment jsdom
// Paragraph directions of a converted page: each from its own first strong letter, the book's own
// directions kept, and paragraphs without letters left to what surrounds them.
import { describe, expect, it } from "vitest";
import { directParagraphs } from "./paragraphDirections";

function directed(html: string): (string | null)[] {
  const page = document.createElement("article");
  page.dir = "auto";
  page.innerHTML = html;
  directParagraphs(page);
  return [...page.querySelectorAll("[data-case]")].map((e) => e.getAttribute("dir"));
}

describe("directParagraphs", () => {
  it.each([
    ["an English paragraph under a Uyghur heading", `<h1 data-case>بىرىنچى باب</h1><p data-case>The river starts here.</p>`, ["rtl", "ltr"]],
    ["digits and quotes before the first letter decide nothing", `<p data-case>2024: «ئەسكەرتىش» and more</p><p data-case>«Note» بىلەن</p>`, ["rtl", "ltr"]],
    ["a paragraph without letters keeps the page's direction", `<p data-case>1234 — 56</p>`, [null]],
    ["a Word paragraph's own direction stands", `<p data-case dir="rtl">Left to right letters, marked right to left</p>`, ["rtl"]],
    ["a chapter's declared direction holds for its paragraphs", `<div dir="ltr"><p data-case>ئۇيغۇرچە</p></div>`, [null]],
    ["a quotation and its paragraphs each read their own way", `<blockquote data-case><p data-case>Quoted first</p><p data-case>ئاندىن ئۇيغۇرچە</p></blockquote>`, ["ltr", "ltr", "rtl"]],
    ["list items and table cells are paragraphs too", `<ul><li data-case>بىر</li><li data-case>two</li></ul><table><tbody><tr><td data-case>ئۈچ</td><th data-case>four</th></tr></tbody></table>`, ["rtl", "ltr", "rtl", "ltr"]],
  ])("%s", (_name, html, expected) => {
    expect(directed(html)).toEqual(expected);
  });
});
