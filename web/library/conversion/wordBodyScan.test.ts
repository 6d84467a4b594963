// The fast reading of a Word body: each paragraph's own direction, style and text start, and each
// table's direction, whatever prefix the document gives its namespace.

import { describe, expect, it } from "vitest";
import { scanWordBody } from "./wordBodyScan";

const ns = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const body = (xml: string, prefix = "w") => `<${prefix}:document xmlns:${prefix}="${ns}"><${prefix}:body>${xml}</${prefix}:body></${prefix}:document>`;

describe("scanWordBody", () => {
  const cases: [string, string, ReturnType<typeof scanWordBody>][] = [
    [
      "own direction, style and text, entities decoded",
      body(`<w:p><w:pPr><w:pStyle w:val="Matn"/><w:bidi/></w:pPr><w:r><w:t>A &amp; B</w:t></w:r><w:r><w:tab/><w:t xml:space="preserve"> &#1574;</w:t></w:r></w:p>`),
      { paragraphs: [{ text: "A & B ئ", bidi: "rtl", style: "Matn" }], tables: [] },
    ],
    [
      "another prefix",
      body(`<x:p><x:pPr><x:bidi x:val="0"/></x:pPr><x:r><x:t>L</x:t></x:r></x:p>`, "x"),
      { paragraphs: [{ text: "L", bidi: "ltr" }], tables: [] },
    ],
    [
      "a text box's paragraph keeps its own text and direction",
      body(`<w:p><w:r><w:t>outer</w:t><w:txbxContent><w:p><w:pPr><w:bidi/></w:pPr><w:r><w:t>inner</w:t></w:r></w:p></w:txbxContent><w:t> end</w:t></w:r></w:p>`),
      { paragraphs: [{ text: "outer end" }, { text: "inner", bidi: "rtl" }], tables: [] },
    ],
    [
      "a revision's old setting and a run mark's properties do not count",
      body(`<w:p><w:pPr><w:rPr><w:rtl/></w:rPr><w:pPrChange><w:pPr><w:bidi/></w:pPr></w:pPrChange></w:pPr><w:r><w:t>x</w:t></w:r></w:p><w:p/>`),
      { paragraphs: [{ text: "x" }, { text: "" }], tables: [] },
    ],
    [
      "letters of any script, names that end at a line break or only start like a read one",
      body(`<w:p><w:pPr\n><w:pStyleX w:val="No"/><w:bidi\nw:val="1"/></w:pPr><w:r><w:t>ئۇيغۇرچە</w:t><w:pict/><w:tab/></w:r></w:p>`),
      { paragraphs: [{ text: "ئۇيغۇرچە", bidi: "rtl" }], tables: [] },
    ],
    [
      "the namespace bound as the default one",
      `<document xmlns="${ns}"><body><p><pPr><bidi/></pPr><r><t>d</t></r></p></body></document>`,
      { paragraphs: [{ text: "d", bidi: "rtl" }], tables: [] },
    ],
    [
      "tables, nested ones too",
      body(`<w:tbl><w:tblPr><w:bidiVisual/></w:tblPr><w:tr><w:tc><w:tbl><w:tblPr/><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl></w:tc></w:tr></w:tbl>`),
      { paragraphs: [{ text: "" }], tables: ["rtl", undefined] },
    ],
  ];
  it.each(cases)("%s", (_name, xml, expected) => {
    expect(scanWordBody(xml, 200)).toEqual(expected);
  });

  it("keeps only the start of a long paragraph's text", () => {
    const runs = Array.from({ length: 50 }, () => `<w:r><w:t>abcdefghij</w:t></w:r>`).join("");
    expect(scanWordBody(body(`<w:p>${runs}</w:p>`), 30).paragraphs[0].text).toHaveLength(30);
  });
});
