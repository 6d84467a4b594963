// Makes the printed guide's text readable by the PDF engine. Chromium maps shaped Arabic-script
// glyphs to presentation forms and wraps every glyph in an ActualText span carrying the real letter;
// pdf.js ignores ActualText and starts a new text item at every span, so the reader would see
// isolated presentation forms in visual order. This moves the real letters into the fonts'
// ToUnicode maps and drops the per-glyph spans, so each run becomes one item in logical order.
import zlib from "node:zlib";
import { reference } from "./pdfFile.mjs";

const spanStart = /^\/Span<<\/ActualText <([0-9A-Fa-f]+)> >> BDC$/;
const markedStart = /(BDC|BMC)$/;

const utf16 = (hex) => Buffer.from(hex, "hex").swap16().toString("utf16le").replace(/^\ufeff/, "");
const toHex = (text) => Buffer.from(text, "utf16le").swap16().toString("hex").toUpperCase();
const isPresentationForm = (c) => (c >= "\ufb50" && c <= "\ufdff") || (c >= "\ufe70" && c <= "\ufeff");
const isArabicScript = (text) => /^[\u0600-\u06ff]+$/.test(text);
const baseLetters = (text) => [...text].map((c) => (isPresentationForm(c) ? c.normalize("NFKC") : c)).join("");

/** Glyph code → text of a ToUnicode CMap (bfchar and bfrange entries). */
function readCMap(cmap) {
  const map = new Map();
  for (const block of cmap.matchAll(/beginbfchar([\s\S]*?)endbfchar/g)) {
    for (const [, code, text] of block[1].matchAll(/<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>/g)) {
      map.set(parseInt(code, 16), utf16(text));
    }
  }
  for (const block of cmap.matchAll(/beginbfrange([\s\S]*?)endbfrange/g)) {
    for (const [, lo, hi, rest] of block[1].matchAll(/<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*(\[[^\]]*\]|<[0-9A-Fa-f]+>)/g)) {
      const first = parseInt(lo, 16);
      const targets = rest.startsWith("[") ? [...rest.matchAll(/<([0-9A-Fa-f]+)>/g)].map((m) => m[1]) : undefined;
      for (let code = first; code <= parseInt(hi, 16); code++) {
        if (targets) {
          map.set(code, utf16(targets[code - first]));
        } else {
          const units = Buffer.from(rest.slice(1, -1), "hex");
          units.writeUInt16BE(units.readUInt16BE(units.length - 2) + code - first, units.length - 2);
          map.set(code, utf16(units.toString("hex")));
        }
      }
    }
  }
  return map;
}

function writeCMap(map) {
  const entries = [...map.entries()].sort((a, b) => a[0] - b[0]);
  let body = "";
  for (let i = 0; i < entries.length; i += 100) {
    const block = entries.slice(i, i + 100);
    body += `${block.length} beginbfchar\n`;
    for (const [code, text] of block) body += `<${code.toString(16).toUpperCase().padStart(4, "0")}> <${toHex(text)}>\n`;
    body += "endbfchar\n";
  }
  return (
    "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n" +
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n" +
    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n" +
    "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n" +
    body +
    "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n"
  );
}

/** Drops the ActualText spans of one content stream; returns the new text and what they said. */
function dropSpans(content, fontsByName) {
  const kept = [];
  const spans = [];
  const open = [];
  let font;
  let span;
  for (const line of content.split("\n")) {
    const tf = /\/(\S+) [\d.]+ Tf/.exec(line);
    if (tf) font = fontsByName.get(tf[1]);
    const actual = spanStart.exec(line);
    if (actual) {
      if (span) throw new Error("nested ActualText spans");
      span = { font, codes: [], text: utf16(actual[1]) };
      open.push("span");
      continue;
    }
    if (markedStart.test(line)) {
      if (span) throw new Error("marked content inside an ActualText span");
      open.push("other");
    } else if (line === "EMC") {
      if (open.pop() === "span") {
        spans.push(span);
        span = undefined;
        continue;
      }
    } else if (span) {
      span.font ??= font;
      for (const [, hex] of line.matchAll(/<([0-9A-Fa-f]+)> Tj/g)) {
        for (let i = 0; i < hex.length; i += 4) span.codes.push(parseInt(hex.slice(i, i + 4), 16));
      }
    }
    kept.push(line);
  }
  return { content: kept.join("\n"), spans };
}

/** Repairs the objects in place; throws when a glyph's letter cannot be told from its code alone. */
export function repairTextMapping(objects) {
  const maps = new Map();
  const spans = [];
  for (const object of objects.values()) {
    if (!/\/Type \/Page\b/.test(object.dict)) continue;
    const fontsByName = new Map();
    const fonts = /\/Font <<([^>]*)>>/.exec(object.dict)?.[1] ?? "";
    for (const [, name, num] of fonts.matchAll(/\/(\S+) (\d+) 0 R/g)) {
      const unicode = reference(objects.get(Number(num)).dict, "ToUnicode");
      if (unicode === undefined) continue;
      if (!maps.has(unicode)) {
        const cmap = zlib.inflateSync(objects.get(unicode).stream).toString("latin1");
        const map = readCMap(cmap);
        for (const [code, text] of map) map.set(code, baseLetters(text));
        maps.set(unicode, map);
      }
      fontsByName.set(name, unicode);
    }
    const contentsNum = reference(object.dict, "Contents");
    const contents = objects.get(contentsNum);
    const result = dropSpans(zlib.inflateSync(contents.stream).toString("latin1"), fontsByName);
    contents.stream = zlib.deflateSync(Buffer.from(result.content, "latin1"));
    spans.push(...result.spans);
  }

  const problems = [];
  for (const { font, codes, text } of spans) {
    const map = maps.get(font);
    if (!map) {
      problems.push(`span "${text}" in a font without ToUnicode`);
    } else if (codes.length === 1 && map.get(codes[0]) !== text) {
      map.set(codes[0], text);
    } else if (codes.length !== 1 && codes.map((c) => map.get(c) ?? "").join("") !== text) {
      problems.push(`glyphs ${codes.join(",")} say "${codes.map((c) => map.get(c)).join("")}", not "${text}"`);
    }
  }
  // A glyph whose code was given two different letters cannot carry both.
  for (const { font, codes, text } of spans) {
    if (codes.length === 1 && maps.get(font)?.get(codes[0]) !== text) {
      problems.push(`glyph ${codes[0]} stands for both "${maps.get(font).get(codes[0])}" and "${text}"`);
    }
  }
  if (problems.length) throw new Error(`text mapping:\n${[...new Set(problems)].join("\n")}`);
  // The engine reads a right-to-left run in drawing order and then reverses it, so a ligature of
  // several letters (lam-alef) must be stored back to front to come out in reading order.
  for (const map of maps.values()) {
    for (const [code, text] of map) if (text.length > 1 && isArabicScript(text)) map.set(code, [...text].reverse().join(""));
  }
  for (const [num, map] of maps) objects.get(num).stream = zlib.deflateSync(Buffer.from(writeCMap(map), "latin1"));
  return spans.length;
}
