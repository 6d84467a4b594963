// A fast reading of a Word body's paragraph and table properties straight from its XML text: the
// body of a long document is megabytes, which the DOM parser takes many times longer to read.

export type Direction = "rtl" | "ltr";

export interface ScannedParagraph {
  /** The start of its own text (not that of a text box inside it). */
  text: string;
  /** Its own w:bidi, when it sets one. */
  bidi?: Direction;
  style?: string;
}

export interface ScannedBody {
  paragraphs: ScannedParagraph[];
  /** Each table's w:bidiVisual in document order; undefined where it sets none. */
  tables: (Direction | undefined)[];
}

const wordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const entities: Record<string, string> = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'" };

const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

function decodeText(text: string): string {
  return text.replace(/&(#x[0-9a-f]+|#\d+|\w+);/gi, (whole, name: string) => {
    if (name[0] !== "#") return entities[name] ?? whole;
    const code = name[1] === "x" || name[1] === "X" ? parseInt(name.slice(2), 16) : parseInt(name.slice(1), 10);
    return Number.isFinite(code) && code <= 0x10ffff ? String.fromCodePoint(code) : whole;
  });
}

/** Reads the body; `textLimit` bounds how much of each paragraph's text is kept. */
export function scanWordBody(xml: string, textLimit: number): ScannedBody {
  // The prefix the document binds to the WordprocessingML namespace (w: in every known writer).
  const binding = new RegExp(`xmlns(?::([\\w.-]+))?="${escapeRegExp(wordNs)}"`).exec(xml);
  const prefix = binding?.[1] ? `${binding[1]}:` : "";
  const value = new RegExp(`${escapeRegExp(prefix)}val="([^"]*)"`);
  const onOff = (attributes: string): Direction => {
    const v = value.exec(attributes)?.[1].toLowerCase();
    return v === "0" || v === "false" || v === "off" ? "ltr" : "rtl";
  };
  const tag = new RegExp(`<(/?)${escapeRegExp(prefix)}(p|pPr|bidi|pStyle|t|tbl|tblPr|bidiVisual|rPr|pPrChange)(?=[\\s/>])([^>]*)>`, "g");
  const paragraphs: ScannedParagraph[] = [];
  const tables: (Direction | undefined)[] = [];
  const open: ScannedParagraph[] = [];
  const openTables: number[] = [];
  // Properties count only directly: not those of a run mark or of an earlier revision.
  let inParagraphProperties = false;
  let inTableProperties = false;
  let nested = 0;
  for (let match = tag.exec(xml); match; match = tag.exec(xml)) {
    const [whole, closing, name, attributes] = match;
    const selfClosing = attributes.endsWith("/");
    const paragraph = open[open.length - 1];
    if (name === "p") {
      if (closing) open.pop();
      else {
        const entry: ScannedParagraph = { text: "" };
        paragraphs.push(entry);
        if (!selfClosing) open.push(entry);
      }
    } else if (name === "pPr" && !selfClosing) {
      inParagraphProperties = !closing && paragraph !== undefined;
    } else if (name === "rPr" || name === "pPrChange") {
      if (!selfClosing) nested += closing ? -1 : 1;
    } else if (name === "tbl") {
      if (closing) openTables.pop();
      else if (!selfClosing) openTables.push(tables.push(undefined) - 1);
    } else if (name === "tblPr" && !selfClosing) {
      inTableProperties = !closing;
    } else if (closing || nested > 0) {
      continue;
    } else if (name === "bidi" && inParagraphProperties && paragraph) {
      paragraph.bidi = onOff(attributes);
    } else if (name === "pStyle" && inParagraphProperties && paragraph) {
      paragraph.style = value.exec(attributes)?.[1];
    } else if (name === "bidiVisual" && inTableProperties && openTables.length > 0) {
      tables[openTables[openTables.length - 1]] = onOff(attributes);
    } else if (name === "t" && !selfClosing && paragraph && paragraph.text.length < textLimit) {
      const start = match.index + whole.length;
      const end = xml.indexOf("<", start);
      paragraph.text += decodeText(xml.slice(start, end < 0 ? xml.length : end));
    }
  }
  return { paragraphs, tables };
}
