// The engine's text layer turns a span drawn under a mirrored matrix (an OCR layer's right-to-left
// word) half round: upside down, half a line low and its letters reversed. Each such span is set
// upright over the word's place on the page, holding its letters as drawn, so that marks, a
// selection and a highlight fall on the word in the page image.
import { isMirrored, itemText, type PdfTextItem } from "./itemPlace";

export interface RawDims {
  pageWidth: number;
  pageHeight: number;
  pageX: number;
  pageY: number;
}

/** Product of two PDF matrices, `m` applied first. */
function multiply(n: readonly number[], m: readonly number[]): number[] {
  return [
    n[0] * m[0] + n[2] * m[1],
    n[1] * m[0] + n[3] * m[1],
    n[0] * m[2] + n[2] * m[3],
    n[1] * m[2] + n[3] * m[3],
    n[0] * m[4] + n[2] * m[5] + n[4],
    n[1] * m[4] + n[3] * m[5] + n[5],
  ];
}

const isTextItem = (item: unknown): item is PdfTextItem => typeof (item as { str?: unknown }).str === "string";

/** Sets every mirrored item's span upright in place; `dims` are the viewport's `rawDims`. Reads every box before writing any. */
export function uprightMirroredSpans(divs: readonly HTMLElement[], items: readonly unknown[], dims: RawDims): void {
  const textItems = items.filter(isTextItem);
  // The layer's own frame: PDF units, y down, from the page box's top left.
  const page = [1, 0, 0, -1, -dims.pageX, dims.pageY + dims.pageHeight];
  const fixes: { div: HTMLElement; text: string; left: number; top: number; angle: number; width: number }[] = [];
  divs.forEach((div, i) => {
    const item = textItems[i];
    if (!item?.str || !isMirrored(item) || !Array.isArray(item.transform)) return;
    const [a, b, c, d, e, f] = item.transform;
    const advance = Math.hypot(a, b) || 1;
    // The glyphs run from the origin along (a, b); the upright word starts where they end.
    const width = Math.abs(item.width) || 0;
    const start = [e + (width * a) / advance, f + (width * b) / advance];
    const mirroredTx = multiply(page, item.transform);
    const tx = multiply(page, [-a, -b, c, d, start[0], start[1]]);
    const oldAngle = Math.atan2(mirroredTx[1], mirroredTx[0]);
    const height = Math.hypot(tx[2], tx[3]);
    // The engine's ascent for this span, recovered from where it put it.
    const oldTop = (parseFloat(div.style.top) / 100) * dims.pageHeight;
    const cos = Math.cos(oldAngle);
    const ascent = Math.abs(cos) > 0.5 ? (mirroredTx[5] - oldTop) / cos : height;
    const angle = Math.atan2(tx[1], tx[0]);
    fixes.push({
      div,
      text: itemText(item),
      left: tx[4] + ascent * Math.sin(angle),
      top: tx[5] - ascent * Math.cos(angle),
      angle,
      width: div.getBoundingClientRect().width,
    });
  });
  for (const fix of fixes) {
    const { style } = fix.div;
    if (fix.div.firstChild?.nodeType === Node.TEXT_NODE) (fix.div.firstChild as Text).data = fix.text;
    style.left = `${((100 * fix.left) / dims.pageWidth).toFixed(2)}%`;
    style.top = `${((100 * fix.top) / dims.pageHeight).toFixed(2)}%`;
    if (Math.abs(fix.angle) < 1e-9) style.removeProperty("--rotate");
    else style.setProperty("--rotate", `${(fix.angle * 180) / Math.PI}deg`);
  }
  // The letters in their own order join otherwise: the span keeps the width the engine gave it.
  const measured = fixes.map((fix) => fix.div.getBoundingClientRect().width);
  fixes.forEach((fix, i) => {
    const scale = parseFloat(fix.div.style.getPropertyValue("--scale-x")) || 1;
    if (measured[i] > 0 && fix.width > 0) fix.div.style.setProperty("--scale-x", String((scale * fix.width) / measured[i]));
  });
}
