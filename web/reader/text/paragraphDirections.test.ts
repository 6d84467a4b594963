// @vitest-environment jsdom
// Paragraph directions of a converted page: each from its own first strong letter, the book's own
// directions kept, and paragraphs without letters reading as the page's first letter does.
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
    ["a paragraph without letters takes the page's first letter's", `<h1>بىرىنچى باب</h1><p data-case>1234 — 56</p><p data-case>Two</p>`, ["rtl", "ltr"]],
    ["a page without letters sets no direction", `<p data-case>1234 — 56</p>`, [null]],
    ["a Word paragraph's own direction stands", `<p data-case dir="rtl">Left to right letters, marked right to left</p>`, ["rtl"]],
    ["a chapter's declared direction holds for its paragraphs", `<div dir="ltr"><p data-case>ئۇيغۇرچە</p></div>`, [null]],
    ["a quotation and its paragraphs each read their own way", `<blockquote data-case><p data-case>Quoted first</p><p data-case>ئاندىن ئۇيغۇرچە</p></blockquote>`, ["ltr", "ltr", "rtl"]],
    ["list items and table cells are paragraphs too", `<ul><li data-case>بىر</li><li data-case>two</li></ul><table><tbody><tr><td data-case>ئۈچ</td><th data-case>four</th></tr></tbody></table>`, ["rtl", "ltr", "rtl", "ltr"]],
  ])("%s", (_name, html, expected) => {
    expect(directed(html)).toEqual(expected);
  });

  // The page's dir="auto" skips what holds a dir: once its paragraphs held one, a Latin block further
  // down turned a Uyghur page left to right.
  it.each([
    ["a Uyghur page with a Latin block below its paragraphs", `<p>ئۇيغۇرچە</p><div>Latin text</div>`, "rtl"],
    ["an English page with a Uyghur block below", `<h1>Chapter</h1><div>ئۇيغۇرچە</div>`, "ltr"],
    ["a page whose first letters are in the book's own direction", `<div dir="ltr"><p>Latin</p></div><p>ئۇيغۇرچە</p>`, "rtl"],
    ["a page without letters", `<p>1234</p>`, "auto"],
  ])("the page keeps the direction its first letter gives: %s", (_name, html, expected) => {
    const page = document.createElement("article");
    page.dir = "auto";
    page.innerHTML = html;
    directParagraphs(page);
    expect(page.getAttribute("dir")).toBe(expected);
    const once = page.outerHTML;
    directParagraphs(page);
    expect(page.outerHTML).toBe(once);
  });
});
