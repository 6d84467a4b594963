// The order of the two pages of a double spread. It follows the book: the order it declares (an
// EPUB's page progression, a PDF's reading direction), else the direction of its first text, else
// the interface's.
import type { TextDirection } from "../../core/records";
import { fieldDirection } from "../../core/rtlText";

/** How many pages from the start are read for the book's first text. */
export const textPagesRead = 10;

/** The direction of the first letter with a direction in the texts, taken in order. */
export function firstTextDirection(texts: Iterable<string>): TextDirection | undefined {
  for (const text of texts) {
    const direction = fieldDirection(text);
    if (direction) return direction;
  }
  return undefined;
}

/** A PDF's declared reading direction, from the viewer preferences the engine reports (a map, or an object in older engines). */
export function pdfReadingDirection(preferences: unknown): TextDirection | undefined {
  const direction = preferences instanceof Map ? preferences.get("Direction") : (preferences as { Direction?: unknown } | null | undefined)?.Direction;
  if (direction === "R2L") return "rtl";
  if (direction === "L2R") return "ltr";
  return undefined;
}

export function spreadOrder(declared: TextDirection | undefined, bookText: TextDirection | undefined, interfaceDirection: TextDirection): TextDirection {
  return declared ?? bookText ?? interfaceDirection;
}
