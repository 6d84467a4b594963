// @vitest-environment jsdom
// Archive paths and XML lookups of EPUB reading.

import { describe, expect, it } from "vitest";
import { resolveEpubPath } from "./epubPaths";
import { elementsByLocalName, parseXml } from "./xml";

describe("resolveEpubPath", () => {
  const cases: [string, string, string, boolean, string][] = [
    ["a sibling file", "OEBPS/text/ch1.xhtml", "ch2.xhtml", false, "OEBPS/text/ch2.xhtml"],
    ["a parent folder", "text/ch1.xhtml", "../images/a.png", false, "images/a.png"],
    ["a dot folder", "OEBPS/content.opf", "./Text/ch1.xhtml", false, "OEBPS/Text/ch1.xhtml"],
    ["a path from the archive root", "OEBPS/text/ch1.xhtml", "/images/a.png", false, "images/a.png"],
    ["a percent-escaped blank", "text/ch1.xhtml", "../images/my%20picture.png", false, "images/my picture.png"],
    ["non-ASCII names, escaped or not", "metin/bab.xhtml", "r%C3%A9sim/ئا.png", false, "metin/résim/ئا.png"],
    ["a fragment is dropped unless asked for", "a/nav.xhtml", "ch2.xhtml#sec-2", false, "a/ch2.xhtml"],
    ["a fragment kept when asked for", "a/nav.xhtml", "ch2.xhtml#sec-2", true, "a/ch2.xhtml#sec-2"],
    ["a fragment alone names the base file", "a/ch1.xhtml", "#note", true, "a/ch1.xhtml#note"],
    ["a query is dropped", "a/ch1.xhtml", "b.png?v=2", false, "a/b.png"],
    ["no climbing above the root", "OEBPS/ch1.xhtml", "../../../../etc/passwd", false, "etc/passwd"],
    ["a base whose name holds # and %", "a/c#1%.xhtml", "img.png", false, "a/img.png"],
    ["a base whose file name holds a blank", "my book/ch 1.xhtml", "ch 2.xhtml", false, "my book/ch 2.xhtml"],
    ["an absolute URL only names a path inside the archive", "a/ch1.xhtml", "https://evil.example/x.png", false, "x.png"],
    ["a reference that cannot be parsed is kept", "a/ch1.xhtml", "http://[bad", false, "http://[bad"],
  ];
  it.each(cases)("%s", (_name, base, reference, keepFragment, expected) => {
    expect(resolveEpubPath(base, reference, keepFragment)).toBe(expected);
  });
});

describe("parseXml and elementsByLocalName", () => {
  it("finds elements whatever their prefix or namespace", () => {
    const doc = parseXml(`<package xmlns="urn:a" xmlns:dc="urn:dc" xmlns:o="urn:o"><dc:title>T</dc:title><o:item/><item/></package>`);
    expect(elementsByLocalName(doc, "item")).toHaveLength(2);
    expect(elementsByLocalName(doc, "title")[0].textContent).toBe("T");
  });

  it("reads malformed XML as HTML instead of failing", () => {
    const doc = parseXml(`<ncx><navMap><navPoint><text>A & B</text></navPoint></navMap>`);
    expect(doc.contentType).toBe("text/html");
    expect(elementsByLocalName(doc, "navPoint")).toHaveLength(1);
    expect(elementsByLocalName(doc, "text")[0].textContent).toBe("A & B");
  });

  it("keeps camel-case names apart in real XML", () => {
    const doc = parseXml(`<ncx><navMap/><navmap/></ncx>`);
    expect(elementsByLocalName(doc, "navMap")).toHaveLength(1);
  });
});
