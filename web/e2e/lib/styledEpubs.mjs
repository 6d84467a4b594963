// Books that test how a book's own styling and structure reach the page, made on the fly: one book
// with a chapter per condition (EPUB-prefixed properties, its own fonts plain and obfuscated, SVG
// painted from its sheet, a hidden contents list in the spine, a root of direction auto, a scripted
// chapter with a fallback, JPEG XL pictures), a picture book without a declared page order, and
// books whose package or chapter is not well-formed.
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { epubOf } from "./contentEpubs.mjs";

const pixelPng = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==", "base64");
// A monospaced face, so a test can tell it from the reader's font by the width of "iiii" and "MMMM".
const monoFont = () => readFileSync("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
const identifier = "urn:uuid:7d1f3c2a-4b5e-4f60-8a71-92b3c4d5e6f7";

const xhtml = ({ body, head = "", htmlAttributes = "" }) =>
  `<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops" ${htmlAttributes}>` +
  `<head><title>t</title><link rel="stylesheet" type="text/css" href="css/book.css"/>${head}</head><body>${body}</body></html>`;

// The IDPF obfuscation: the first 1,040 bytes XORed with the SHA-1 of the identifier.
function obfuscate(bytes) {
  const key = createHash("sha1").update(identifier).digest();
  const out = Buffer.from(bytes);
  for (let i = 0; i < Math.min(1040, out.length); i++) out[i] ^= key[i % key.length];
  return out;
}

const bookCss = `
@import url("more.css");
@font-face { font-family: "Book Mono"; src: url("../fonts/mono.ttf") format("truetype"); }
@font-face { font-family: 'Hidden Mono'; src: url(../fonts/hidden.ttf); }
body { font-family: "Book Mono", monospace; -epub-hyphens: none; }
#hyphens { -epub-hyphens: auto; }
#line-break { -epub-line-break: strict; line-height: 1.1; text-align: justify; }
#align-last { text-align: justify; -epub-text-align-last: right; }
#emphasis { -epub-text-emphasis-style: filled sesame; -epub-text-emphasis-color: rgb(255, 0, 0); }
#transform { -epub-text-transform: fullwidth; }
#underline { text-decoration: underline; -epub-text-underline-position: under; }
#word-break { -epub-word-break: break-all; }
.vertical { -epub-writing-mode: vertical-rl; }
.upright { -epub-text-orientation: upright; }
.combined { -epub-text-combine-horizontal: all; }
.combined-old { -epub-text-combine: horizontal; }
.own-font { font-family: "Book Mono", serif; }
.hidden-font { font-family: "Hidden Mono", serif; }
svg .patterned { fill: url(#stripes); }
svg circle.painted { fill: #008000; }
nav[epub|type~="toc"] { display: none; }
.reader-toolbar, body > * { outline: 9px solid rgb(255, 0, 0); }
.escape { position: fixed; top: 0; left: 0; background: url("https://tracker.example/p.png"); }
`;
const moreCss = `.imported { color: rgb(0, 0, 255); }`;

const ugText = "بۇ كىتابنىڭ ئۆز ئۇسلۇبى بار.";

/** Chapters, each on a page of its own, in this order. */
export const styledChapters = ["aliases", "fonts", "svg", "contents", "auto", "fallback", "jpegxl"];

export function styledEpub() {
  const aliases =
    `<h1>Prefixed properties</h1><p id="hyphens" lang="en">Extraordinarily hyphenated words.</p><p id="line-break">Line break strictly.</p>` +
    `<p id="align-last">The last line of this justified paragraph stands at the right.</p><p id="emphasis">Emphasis marks</p>` +
    `<p id="transform">fullwidth</p><p id="underline">Under the line</p><p id="word-break">Breakallwordsanywhere</p>` +
    `<p class="imported">Imported rule.</p><p class="escape">Stays in the page.</p>` +
    `<div class="vertical"><p>縦書きの<span class="upright">ABC</span>と<span class="combined">12</span>と<span class="combined-old">34</span>です。</p></div>`;
  const fonts = `<h1>Fonts</h1><p class="own-font">iiiiiiiiii</p><p class="own-font">MMMMMMMMMM</p><p class="hidden-font">iiiiiiiiii</p><p class="hidden-font">MMMMMMMMMM</p><p class="body-font">iiiiiiiiii</p><p class="body-font">MMMMMMMMMM</p>`;
  const svg =
    `<h1>Drawings</h1><svg xmlns="http://www.w3.org/2000/svg" width="120" height="60" viewBox="0 0 120 60">` +
    `<defs><pattern id="stripes" width="10" height="10" patternUnits="userSpaceOnUse"><rect width="5" height="10" fill="#ff0000"/><rect x="5" width="5" height="10" fill="#0000ff"/></pattern></defs>` +
    `<rect class="patterned" width="60" height="60"/><circle class="painted" cx="90" cy="30" r="25"/></svg>`;
  const nav = `<h1>Contents page</h1><nav epub:type="toc" id="toc"><ol><li><a href="aliases.xhtml">Prefixed properties</a></li><li><a href="fonts.xhtml">Fonts</a></li></ol></nav>`;
  const item = (id, body, extra = {}) => ({ id, href: `${id}.xhtml`, type: "application/xhtml+xml", content: xhtml({ body, ...extra }), ...extra.item });
  return epubOf({
    packageAttributes: `unique-identifier="bookid"`,
    metadata: `<dc:identifier id="bookid">${identifier}</dc:identifier><dc:title>Styled book</dc:title><dc:language>en</dc:language>`,
    items: [
      item("aliases", aliases),
      item("fonts", fonts),
      item("svg", svg),
      item("contents", nav, { item: { properties: "nav" } }),
      item("auto", `<h1>An English title</h1><p>${ugText}</p>`, { htmlAttributes: `dir="auto"` }),
      item("fallback", `<p>The scripted chapter.</p><script>document.title = "ran"</script>`, { item: { properties: "scripted", fallback: "plain" } }),
      { ...item("plain", `<p>The chapter without a script.</p>`), spine: false },
      item("jpegxl", `<p><img id="with-fallback" src="art.jxl" alt="drawn from the fallback"/></p><p><img id="without-fallback" src="lone.jxl" alt="lone picture"/></p>`),
      { id: "css", href: "css/book.css", type: "text/css", spine: false, content: bookCss },
      { id: "more", href: "css/more.css", type: "text/css", spine: false, content: moreCss },
      { id: "mono", href: "fonts/mono.ttf", type: "font/ttf", spine: false, content: monoFont() },
      { id: "hidden", href: "fonts/hidden.ttf", type: "font/ttf", spine: false, content: obfuscate(monoFont()) },
      { id: "jxl", href: "art.jxl", type: "image/jxl", fallback: "png", spine: false, content: Buffer.from([0xff, 0x0a, 0, 0]) },
      { id: "png", href: "art.png", type: "image/png", spine: false, content: pixelPng },
      { id: "lone", href: "lone.jxl", type: "image/jxl", spine: false, content: Buffer.from([0xff, 0x0a, 0, 0]) },
    ],
    files: {
      "META-INF/encryption.xml":
        `<?xml version="1.0"?><encryption xmlns="urn:oasis:names:tc:opendocument:xmlns:container" xmlns:enc="http://www.w3.org/2001/04/xmlenc#">` +
        `<enc:EncryptedData><enc:EncryptionMethod Algorithm="http://www.idpf.org/2008/embedding"/>` +
        `<enc:CipherData><enc:CipherReference URI="OEBPS/fonts/hidden.ttf"/></enc:CipherData></enc:EncryptedData></encryption>`,
    },
  });
}

/** A picture book in English that declares no page order: its pages hold pictures and numbers only. */
export function pictureBookEpub() {
  const page = (n) => ({ id: `p${n}`, href: `p${n}.xhtml`, type: "application/xhtml+xml", content: xhtml({ body: `<p><img src="pixel.png" alt=""/></p><p>${n}</p>` }) });
  return epubOf({
    metadata: `<dc:title>Pictures</dc:title><dc:language>en-GB</dc:language>`,
    items: [page(1), page(2), page(3), { id: "pixel", href: "pixel.png", type: "image/png", spine: false, content: pixelPng }],
  });
}

/** Books that are not well-formed: an unclosed element in the package, an illegal name in a chapter. */
export function malformedEpubs() {
  const good = { id: "c1", href: "c1.xhtml", type: "application/xhtml+xml", content: xhtml({ body: "<p>Readable text.</p>" }) };
  return {
    package: epubOf({ metadata: `<dc:title>Broken package</dc:title><dc:creator>Nobody`, items: [good] }),
    chapter: epubOf({
      metadata: `<dc:title>Broken chapter</dc:title>`,
      items: [good, { id: "c2", href: "c2.xhtml", type: "application/xhtml+xml", content: xhtml({ body: "<p>Half <1b>read</1b> text.</p>" }) }],
    }),
  };
}
