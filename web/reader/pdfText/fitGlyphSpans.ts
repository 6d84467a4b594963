// The engine's text layer leaves a span of one glyph at the width of the browser's own font, which
// for Arabic letters given in their base forms is often twice the glyph's place on the page: the
// spans overlap, and marks and selections over them reach into the neighbours. Each such span is
// scaled to its item's width.

interface SizedItem {
  str?: string;
  width?: number;
}

/** Scales every one-glyph span to its item's width (`scale` CSS pixels a PDF unit); reads every box before writing any. */
export function fitGlyphSpans(divs: readonly HTMLElement[], items: readonly unknown[], scale: number): void {
  const textItems = items.filter((item): item is SizedItem => typeof (item as SizedItem).str === "string");
  const fits: { div: HTMLElement; ratio: number }[] = [];
  divs.forEach((div, i) => {
    const item = textItems[i];
    if (!item?.str || [...item.str].length !== 1 || !(item.width! > 0) || /\s/u.test(item.str)) return;
    const measured = div.getBoundingClientRect().width;
    if (measured > 0) fits.push({ div, ratio: (item.width! * scale) / measured });
  });
  for (const { div, ratio } of fits) div.style.setProperty("--scale-x", String(ratio));
}
