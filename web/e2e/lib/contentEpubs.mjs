// Converted books that test what reaches the page, made on the fly: a Uyghur book of drawings, an
// SVG chapter, an XML chapter with an HTML fallback, a PSD picture with a PNG fallback, contents
// named by a picture and a title, and a Latin div paragraph; an English novel with a formula; and a
// book that declares its title right to left and its pages in that order.
import { epubArchive } from "./textBooks.mjs";

const pixelPng = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==", "base64");
const svgNs = `xmlns="http://www.w3.org/2000/svg"`;
export const chapter = (body) =>
  `<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops">` +
  `<head><title>c</title></head><body>${body}</body></html>`;

/**
 * An EPUB of the given items, in spine order where `spine` is not false. Each item: id, href,
 * type, content, and optionally fallback, properties, spine; `files` are further files by their
 * path in the archive.
 */
export async function epubOf({ metadata, items, packageAttributes = "", spineAttributes = "", files = {} }) {
  const manifest = items
    .map((i) => `<item id="${i.id}" href="${i.href}" media-type="${i.type}"${i.fallback ? ` fallback="${i.fallback}"` : ""}${i.properties ? ` properties="${i.properties}"` : ""}/>`)
    .join("");
  const spine = items.filter((i) => i.spine !== false).map((i) => `<itemref idref="${i.id}"/>`).join("");
  const archive = epubArchive();
  archive.file(
    "OEBPS/content.opf",
    `<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0" ${packageAttributes}>` +
      `<metadata xmlns:dc="http://purl.org/dc/elements/1.1/">${metadata}</metadata>` +
      `<manifest>${manifest}</manifest><spine ${spineAttributes}>${spine}</spine></package>`,
  );
  for (const item of items) archive.file(`OEBPS/${item.href}`, item.content);
  for (const [path, content] of Object.entries(files)) archive.file(path, content);
  return archive.generateAsync({ type: "nodebuffer" });
}

const uyghur = "ئۇيغۇر تىلىدىكى بۇ كىتاب ئوڭدىن سولغا ئوقۇلىدۇ، ھەر بىر بەت ئۆز يۆنىلىشىدە تۇرىدۇ.";

/** Pages: 1 text with the Latin div and the fallback picture, 2 drawings only, 3 the SVG chapter, 4 the fallback chapter. */
export function uyghurContentEpub() {
  const circle = `<svg ${svgNs} viewBox="0 0 10 10" width="120" height="120"><circle cx="5" cy="5" r="4" fill="teal"/></svg>`;
  const nav =
    `<nav epub:type="toc"><ol><li><a href="text.xhtml">بىرىنچى باب</a></li>` +
    `<li><a href="drawings.xhtml"><img src="pixel.png" alt="رەسىملەر"/></a></li>` +
    `<li><a href="plate.svg" title="تەسۋىر"></a></li><li><a href="data.xml">ئالماشتۇرۇش</a></li></ol></nav>`;
  return epubOf({
    metadata: `<dc:title>رەسىملىك كىتاب</dc:title><dc:creator>مۇئەللىپ</dc:creator>`,
    items: [
      { id: "nav", href: "nav.xhtml", type: "application/xhtml+xml", properties: "nav", spine: false, content: chapter(nav) },
      {
        id: "text",
        href: "text.xhtml",
        type: "application/xhtml+xml",
        content: chapter(`<h1>بىرىنچى باب</h1><p>${uyghur}</p><div id="latin">Latin words in a div paragraph keep their own direction.</div><p><img src="art.psd" alt="art"/></p>`),
      },
      { id: "drawings", href: "drawings.xhtml", type: "application/xhtml+xml", content: chapter(`<div>${circle}</div>${circle}`) },
      {
        id: "plate",
        href: "plate.svg",
        type: "image/svg+xml",
        content: `<?xml version="1.0"?><svg ${svgNs} viewBox="0 0 60 80" width="300" height="400"><rect id="frame" width="60" height="80" fill="navy"/></svg>`,
      },
      { id: "data", href: "data.xml", type: "application/xml", fallback: "shown", content: "<data>raw record</data>" },
      { id: "shown", href: "shown.xhtml", type: "application/xhtml+xml", spine: false, content: chapter(`<p>${uyghur} ئالماشتۇرۇلغان بەت.</p>`) },
      { id: "psd", href: "art.psd", type: "image/vnd.adobe.photoshop", fallback: "png", spine: false, content: Buffer.from("8BPS") },
      { id: "png", href: "art.png", type: "image/png", spine: false, content: pixelPng },
      { id: "pixel", href: "pixel.png", type: "image/png", spine: false, content: pixelPng },
    ],
  });
}

const english = (n) => `<h1>Chapter ${n}</h1>` + Array.from({ length: 14 }, (_, i) => `<p>Paragraph ${i + 1} of chapter ${n} walks along the slow river, past reeds and old stones.</p>`).join("");
const mathMl = `xmlns="http://www.w3.org/1998/Math/MathML"`;

/** An English novel of three chapters; the first holds a formula with prescripts and a TeX annotation. */
export function englishNovelEpub() {
  const formula =
    `<p>The formula <math ${mathMl}><semantics><mmultiscripts><mi>X</mi><none/><mi>b</mi><mprescripts/><mi>a</mi><none/></mmultiscripts>` +
    `<annotation encoding="application/x-tex">TEXSOURCE</annotation></semantics></math> stands here.</p>`;
  return epubOf({
    metadata: `<dc:title>Slow River</dc:title><dc:creator>Mira Sol</dc:creator>`,
    items: [1, 2, 3].map((n) => ({ id: `c${n}`, href: `c${n}.xhtml`, type: "application/xhtml+xml", content: chapter((n === 1 ? formula : "") + english(n)) })),
  });
}

/** English pages, but the package declares the title right to left and the pages in that order. */
export function declaredRtlEpub() {
  return epubOf({
    packageAttributes: `dir="rtl"`,
    spineAttributes: `page-progression-direction="rtl"`,
    metadata: `<dc:title>Varek خاتىرىلىرى</dc:title><dc:creator dir="ltr">Mira Sol</dc:creator>`,
    items: [1, 2].map((n) => ({ id: `c${n}`, href: `c${n}.xhtml`, type: "application/xhtml+xml", content: chapter(english(n)) })),
  });
}
