// @vitest-environment jsdom
// Word paragraphs and tables keep the direction their document declares, matched to the converted
// blocks by their text, in a hand-written document and in one that LibreOffice made.

import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { buildDocx } from "../testing/zipFixtures";
import { documentToHtml } from "./documentToHtml";

const run = (text: string, rtl = false) => `<w:r>${rtl ? "<w:rPr><w:rtl/></w:rPr>" : ""}<w:t xml:space="preserve">${text}</w:t></w:r>`;
const paragraph = (text: string, properties = "") => `<w:p>${properties ? `<w:pPr>${properties}</w:pPr>` : ""}${text === "" ? "" : run(text)}</w:p>`;
const styles =
  `<w:docDefaults><w:pPrDefault><w:pPr/></w:pPrDefault></w:docDefaults>` +
  `<w:style w:type="paragraph" w:styleId="Normal"><w:name w:val="Normal"/></w:style>` +
  `<w:style w:type="paragraph" w:styleId="Matn"><w:name w:val="Matn"/><w:pPr><w:bidi/></w:pPr></w:style>` +
  `<w:style w:type="paragraph" w:styleId="Qoshumche"><w:name w:val="Qoshumche"/><w:basedOn w:val="Matn"/></w:style>`;

// The dir of each block of the converted HTML, in order, "-" where it has none.
async function blockDirections(docx: Uint8Array): Promise<string[]> {
  const html = await documentToHtml("docx", docx);
  const body = new DOMParser().parseFromString(html, "text/html").body;
  return Array.from(body.querySelectorAll("p, h1, ul, li, table")).map((block) => `${block.localName}:${block.getAttribute("dir") ?? "-"}`);
}

describe("declared directions of Word documents", () => {
  const cases: [string, string, string[], string?][] = [
    ["a right-to-left paragraph that starts with a Latin word", paragraph("Linux يادروسى", "<w:bidi/>"), ["p:rtl"]],
    ["a paragraph declared left to right", paragraph("ئۇيغۇرچە", `<w:bidi w:val="0"/>`), ["p:ltr"]],
    ["a paragraph that declares nothing reads by its letters", paragraph("Plain"), ["p:-"]],
    ["letters beyond the basic plane tell paragraphs apart", paragraph("𐒀𐒁 ئۇيغۇر", "<w:bidi/>") + paragraph("𐒀𐒁 ikki"), ["p:rtl", "p:-"]],
    ["right-to-left runs alone declare no paragraph direction", `<w:p>${run("قىممەت", true)}</w:p>`, ["p:-"]],
    ["a direction from the paragraph's style and its base style", paragraph("A", `<w:pStyle w:val="Matn"/>`) + paragraph("B", `<w:pStyle w:val="Qoshumche"/>`) + paragraph("C"), ["p:rtl", "p:rtl", "p:-"], styles],
    ["the paragraph's own setting wins over its style's", paragraph("A", `<w:pStyle w:val="Matn"/><w:bidi w:val="false"/>`), ["p:ltr"], styles],
    [
      "empty paragraphs the converter drops do not shift the others",
      paragraph("", "<w:bidi/>") + paragraph("") + paragraph("English", `<w:bidi w:val="0"/>`) + paragraph("(1) ئىككى", "<w:bidi/>"),
      ["p:ltr", "p:rtl"],
    ],
    [
      "a table declared right to left and the paragraphs of its cells",
      `<w:tbl><w:tblPr><w:bidiVisual/></w:tblPr><w:tr><w:tc>${paragraph("1 بىر", "<w:bidi/>")}</w:tc><w:tc>${paragraph("two")}</w:tc></w:tr></w:tbl>` +
        `<w:tbl><w:tr><w:tc>${paragraph("x")}</w:tc></w:tr></w:tbl>`,
      ["table:rtl", "p:rtl", "p:-", "table:-", "p:-"],
    ],
  ];
  it.each(cases)("%s", async (_name, body, expected, styleXml) => {
    expect(await blockDirections(await buildDocx(body, {}, styleXml))).toEqual(expected);
  });

  it("keeps every paragraph of a LibreOffice document as it declares it", async () => {
    const docx = new Uint8Array(readFileSync(join(__dirname, "..", "..", "e2e", "fixtures", "uyghur-directions.docx")));
    // Heading, four paragraphs, two list items, the English paragraph, the table and its two cells.
    expect(await blockDirections(docx)).toEqual(["h1:rtl", "p:rtl", "p:rtl", "p:rtl", "p:rtl", "ul:rtl", "li:rtl", "li:rtl", "p:ltr", "table:rtl", "p:rtl", "p:rtl"]);
  });
});
