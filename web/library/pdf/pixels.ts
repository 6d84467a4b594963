// Canvas sizes for rendered pages: a fractional viewport size raised to whole pixels.

// Scales such as 200 / width give products like 200.00000000000003; without a little slack the
// ceiling would make such a cover 201 px wide.
const slack = 1e-6;

/** The viewport dimension raised to the next whole pixel (at least 1), ignoring rounding noise. */
export function wholePixels(size: number): number {
  return Math.max(1, Math.ceil(size - slack));
}
