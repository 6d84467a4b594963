// Converts and paginates large generated books in the browser: a 5 MB text, a 5 MB Markdown file,
// a 10 MB EPUB and a 2 MB Word file, each timed over a few runs after a warm-up.

import JSZip from "jszip";
import {
  decodeText,
  headingsOutline,
  loadDocument,
  paginateHtml,
  sanitizeHtml,
  textToHtml,
  readEpub,
  type ConvertedFormat,
} from "../../web/library/conversion";
import { buildDocx, buildEpub, wordParagraph, type ChapterSpec } from "../../web/library/testing/zipFixtures";

interface Measurement {
  name: string;
  bytes: number;
  pages: number;
  medianMs: number;
  runsMs: number[];
}

const words = ["kitab", "oqush", "ۋاقىت", "يول", "reading", "slow", "page", "سۆز", "bilim", "دەرس", "yaxshi", "light"];
let seed = 7;
function random(): number {
  seed = (seed * 1103515245 + 12345) & 0x7fffffff;
  return seed / 0x7fffffff;
}
function sentence(n: number): string {
  return Array.from({ length: n }, () => words[Math.floor(random() * words.length)]).join(" ") + ".";
}
function paragraph(): string {
  return Array.from({ length: 4 + Math.floor(random() * 6) }, () => sentence(8 + Math.floor(random() * 10))).join(" ");
}
const encoder = new TextEncoder();

function textBook(size: number): Uint8Array {
  const parts: string[] = [];
  let length = 0;
  while (length < size) {
    const p = paragraph();
    parts.push(p);
    length += encoder.encode(p).length + 2;
  }
  return encoder.encode(parts.join("\n\n"));
}

function markdownBook(size: number): Uint8Array {
  const parts: string[] = [];
  let length = 0;
  for (let i = 0; length < size; i++) {
    let block: string;
    if (i % 25 === 0) block = `## ${sentence(4)}`;
    else if (i % 7 === 0) block = `- ${sentence(6)}\n- *${sentence(5)}*\n- **${sentence(4)}**`;
    else if (i % 11 === 0) block = `> ${paragraph()}`;
    else block = paragraph();
    parts.push(block);
    length += encoder.encode(block).length + 2;
  }
  return encoder.encode(parts.join("\n\n"));
}

async function epubBook(): Promise<Uint8Array> {
  const chapters: ChapterSpec[] = [];
  const files: Record<string, Uint8Array> = {};
  for (let c = 0; c < 40; c++) {
    const body: string[] = [`<h1 id="c${c}">${sentence(3)}</h1>`];
    let length = 0;
    for (let i = 0; length < 150_000; i++) {
      const p = i % 30 === 29 ? `<h2 id="c${c}s${i}">${sentence(3)}</h2>` : `<p>${paragraph()}</p>`;
      body.push(p);
      length += p.length;
    }
    body.splice(5, 0, `<p><img src="../images/p${c}.jpg" alt=""/></p>`);
    chapters.push({ id: `c${c}`, href: `text/c${c}.xhtml`, body: body.join("") });
    const picture = new Uint8Array(100_000);
    for (let i = 0; i < picture.length; i++) picture[i] = Math.floor(random() * 256);
    files[`OEBPS/images/p${c}.jpg`] = picture;
  }
  const nav = chapters.map((c, i) => `<li><a href="${c.href}#c${i}">Chapter ${i + 1}</a></li>`).join("");
  files["OEBPS/nav.xhtml"] = encoder.encode(
    `<?xml version="1.0"?><html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops"><body><nav epub:type="toc"><ol>${nav}</ol></nav></body></html>`,
  );
  return buildEpub({
    chapters,
    files,
    metadata: `<dc:title>Bench</dc:title><dc:creator>Varek</dc:creator>`,
    extraManifest: `<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>`,
  });
}

// A right-to-left book declares the direction of every paragraph, as Word and LibreOffice write it.
const rightToLeft = (paragraphXml: string) =>
  paragraphXml.includes("<w:pPr>") ? paragraphXml.replace("<w:pPr>", "<w:pPr><w:bidi/>") : paragraphXml.replace("<w:p>", "<w:p><w:pPr><w:bidi/></w:pPr>");

async function docxBook(size: number, rtl = false): Promise<Uint8Array> {
  const parts: string[] = [];
  let length = 0;
  for (let i = 0; length < size; i++) {
    const plain = i % 40 === 0 ? wordParagraph(sentence(4), "Heading1") : wordParagraph(paragraph());
    const p = rtl ? rightToLeft(plain) : plain;
    parts.push(p);
    length += p.length;
  }
  // Word and LibreOffice deflate their parts: the converter and the direction reading both inflate them.
  const stored = await JSZip.loadAsync(await buildDocx(parts.join("")));
  return stored.generateAsync({ type: "uint8array", compression: "DEFLATE" });
}

async function measure(name: string, format: ConvertedFormat, bytes: Uint8Array, runs = 3): Promise<Measurement> {
  const first = await loadDocument(format, bytes); // warm-up
  // A book whose pictures were lost would be measured doing less than the real work.
  if (format === "epub" && !first.pages.some((p) => p.includes(`src="data:image/jpeg;base64,`))) {
    throw new Error("EPUB pictures were not inlined");
  }
  let pages = first.pages.length;
  const runsMs: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    pages = (await loadDocument(format, bytes)).pages.length;
    runsMs.push(Math.round(performance.now() - start));
  }
  const sorted = [...runsMs].sort((a, b) => a - b);
  return { name, bytes: bytes.length, pages, medianMs: sorted[Math.floor(sorted.length / 2)], runsMs };
}

// Where the time of the plain-text path goes, one step at a time.
function textPhases(bytes: Uint8Array): Record<string, number> {
  const phases: Record<string, number> = {};
  let t = performance.now();
  const lap = (name: string) => {
    const now = performance.now();
    phases[name] = Math.round(now - t);
    t = now;
  };
  const text = decodeText(bytes);
  lap("decode");
  const html = textToHtml(text);
  lap("paragraphs");
  const clean = sanitizeHtml(html);
  lap("sanitise");
  const pages = paginateHtml(clean);
  lap("paginate");
  headingsOutline(pages);
  lap("outline");
  return phases;
}

async function epubPhases(bytes: Uint8Array): Promise<Uint8Array> {
  const phases: Record<string, number> = {};
  let t = performance.now();
  const lap = (name: string) => {
    const now = performance.now();
    phases[name] = Math.round(now - t);
    t = now;
  };
  const content = await readEpub(bytes);
  lap("read");
  const clean = content.chapters.map((c) => sanitizeHtml(c.html));
  lap("sanitise");
  const pages = clean.flatMap((html) => paginateHtml(html));
  lap("paginate");
  headingsOutline(pages);
  lap("outline");
  console.log(`epub steps (ms): ${JSON.stringify(phases)}`);
  return bytes;
}

async function main(): Promise<Measurement[]> {
  const MB = 1024 * 1024;
  const text = textBook(5 * MB);
  console.log(`text steps (ms): ${JSON.stringify(textPhases(text))}`);
  return [
    await measure("text 5 MB", "txt", text),
    await measure("markdown 5 MB", "md", markdownBook(5 * MB)),
    await measure("epub 10 MB", "epub", await epubPhases(await epubBook())),
    await measure("docx 2 MB", "docx", await docxBook(2 * MB)),
    await measure("docx rtl 2 MB", "docx", await docxBook(2 * MB, true)),
  ];
}

const page = window as unknown as { benchResult?: Promise<Measurement[]> };
page.benchResult = main();
