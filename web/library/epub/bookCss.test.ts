// A book's style sheet scoped to its pages: selectors kept inside, EPUB aliases mapped, fonts
// renamed or left to the reader, and nothing that fetches, runs or escapes the page.

import { describe, expect, it } from "vitest";
import { fontFaces, fontReference, inlineStyleRule, scopeStyleSheet, stripComments } from "./bookCss";

const scope = ".b";
const families = new Map([["book serif", "varek-book-font-0"]]);
const scoped = (css: string) => scopeStyleSheet(stripComments(css), scope, families);

describe("scoping a book's style sheet", () => {
  const cases: [string, string, string][] = [
    ["a plain rule", "p { color: red }", ".b p { color: red }"],
    ["the body is the chapter's wrapper, with its class", "body.x p, html > body { margin: 0 }", ".b.x p, .b { margin: 0 }"],
    ["the root too", ":root { --Gap: 2px }", ".b { --Gap: 2px }"],
    ["media rules keep their condition", "@media (min-width: 1px) { p { color: red } }", "@media (min-width: 1px) { .b p { color: red } }"],
    ["a layer's rules stand unlayered", "@layer base { p { color: red } }", ".b p { color: red }"],
    ["the EPUB type attribute is selected as a data attribute", `nav[epub|type~="toc"] { display: none }`, `.b nav[data-epub-type~="toc"] { display: none }`],
    ["other namespace prefixes go", "svg|rect { fill: red }", ".b rect { fill: red }"],
    ["aliases become the standard property and WebKit's", "p { -epub-word-break: break-all }", ".b p { -webkit-word-break: break-all; word-break: break-all }"],
    ["alias values the standard spells differently", "span { -epub-text-combine: horizontal }", ".b span { -webkit-text-combine-upright: all; text-combine-upright: all }"],
    ["a vertical box is kept to the page", "div { -epub-writing-mode: vertical-rl }", ".b div { -webkit-writing-mode: vertical-rl; writing-mode: vertical-rl; inline-size: 70vh; max-block-size: 100%; overflow: auto }"],
    ["the book's own font under its new name", `p { font-family: 'Book Serif', serif }`, `.b p { font-family: "varek-book-font-0", serif }`],
    ["a font the book does not bring is the reader's", "p { font-family: Georgia, serif; color: red }", ".b p { color: red }"],
    ["the body's font is the reader's, even the book's own", `body { font-family: "Book Serif"; font: 12px serif; color: red }`, ".b { color: red }"],
    ["line spacing and justification are the reader's, placement the book's", "p { line-height: 1.2; text-align: justify } h1 { text-align: center }", ".b h1 { text-align: center }"],
    ["a picture reference inside the page stays", "rect { fill: url(#stripes) }", ".b rect { fill: url(#stripes) }"],
    ["a picture made into a data URL stays", `p { background: url("data:image/png;base64,AAAA") }`, `.b p { background: url("data:image/png;base64,AAAA") }`],
    ["braces in strings and comments end nothing", `p::after { content: "}" } /* } a { color: red } */ i { color: red }`, `.b p::after { content: "}" }\n.b i { color: red }`],
    ["a stray closing brace cannot leave the scope", "p { color: red } } * { display: none }", ".b p { color: red }\n.b * { display: none }"],
  ];
  it.each(cases)("%s", (_name, css, expected) => {
    expect(scoped(css)).toBe(expected);
  });

  const dropped: [string, string][] = [
    ["a remote picture", "p { background: url(https://tracker.example/p.png) }"],
    ["a reference left unresolved", `p { background: url("varek-none:") }`],
    ["a script in a value", "p { width: expression(alert(1)) }"],
    ["a behaviour binding", "p { behavior: url(x.htc); -moz-binding: url(x.xml#b) }"],
    ["a fixed box over the interface", "p { position: fixed }"],
    ["an import left over", `@import url("x.css");`],
    ["page, keyframe and font rules", "@page { margin: 0 } @keyframes k { from { color: red } } @font-face { font-family: x; src: url(y) }"],
    ["interface-wide selectors", ":host { color: red } ::slotted(p) { color: red }"],
  ];
  it.each(dropped)("drops %s", (_name, css) => {
    expect(scoped(css)).toBe("");
  });
});

describe("a style attribute as a rule of the book's sheet", () => {
  const weight = ":not(#varek-inline):not(#varek-inline):not(#varek-inline)";
  it.each([
    ["aliases as in a sheet", "-epub-writing-mode: vertical-rl", false, `.s${weight} { -webkit-writing-mode: vertical-rl; writing-mode: vertical-rl; inline-size: 70vh; max-block-size: 100%; overflow: auto }`],
    ["the book's own font on an element", `font-family: "Book Serif"; color: red`, false, `.s${weight} { font-family: "varek-book-font-0"; color: red }`],
    ["the body keeps the reader's font", `font-family: "Book Serif"; color: red`, true, `.s${weight} { color: red }`],
    ["a brace cannot end the rule", "color: red } p { display: none", false, ""],
    ["a brace in a string is text", `quotes: "{" "}"`, false, `.s${weight} { quotes: "{" "}" }`],
    ["a remote picture and a comment go", "background: url(https://tracker.example/p.png); /* x */ color: blue", false, `.s${weight} { color: blue }`],
    ["nothing left, no rule", "position: fixed", false, ""],
  ])("%s", (_name, style, isBody, expected) => {
    expect(inlineStyleRule(".s", style, families, isBody)).toBe(expected);
  });
});

describe("fontFaces", () => {
  it("takes each face's family, first font file and descriptors, also inside media rules", () => {
    const css =
      `@font-face { font-family: "Book Serif"; font-weight: bold; src: url("${fontReference}1") format("woff"), url("${fontReference}2") }` +
      `@media screen { @font-face { font-family: Other; src: local(x), url(${fontReference}0) } }` +
      `@font-face { font-family: Missing; src: local(x) }`;
    expect(fontFaces(css)).toEqual([
      { family: "book serif", source: 1, descriptors: { weight: "bold" } },
      { family: "other", source: 0, descriptors: {} },
    ]);
  });
});
