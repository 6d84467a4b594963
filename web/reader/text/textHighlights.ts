// The named custom highlights of converted pages: search matches and notes by colour. They are
// ranges over the page's own text nodes, so the page HTML stays as converted and nothing re-lays out.
import type { Annotation } from "../../core/records";
import { findTextRanges } from "./findTextRanges";

export const searchHighlightName = "varek-search";
export const textHighlightNames = [searchHighlightName, "varek-yellow", "varek-green", "varek-blue", "varek-pink"] as const;
export type TextHighlightName = (typeof textHighlightNames)[number];

// The parts of the CSS Custom Highlight API used here, absent in browsers without it.
interface HighlightRegistryLike {
  set(name: string, highlight: unknown): unknown;
  delete(name: string): boolean;
}
type HighlightConstructor = new () => { add(range: Range): unknown };

function highlightApi(): { registry: HighlightRegistryLike; Highlight: HighlightConstructor } | null {
  const registry = (globalThis as { CSS?: { highlights?: HighlightRegistryLike } }).CSS?.highlights;
  const Highlight = (globalThis as { Highlight?: HighlightConstructor }).Highlight;
  return registry && Highlight ? { registry, Highlight } : null;
}

function noteHighlightName(color: string): TextHighlightName | null {
  const name = `varek-${color}`;
  return (textHighlightNames as readonly string[]).includes(name) && name !== searchHighlightName ? (name as TextHighlightName) : null;
}

/** The ranges of each highlight over the text pages mounted in the stage. */
export function textHighlightRanges(stage: ParentNode | null, annotations: readonly Annotation[], query: string): Map<TextHighlightName, Range[]> {
  const ranges = new Map<TextHighlightName, Range[]>(textHighlightNames.map((name) => [name, []]));
  if (!stage) return ranges;
  const searching = query.trim() !== "";
  for (const page of stage.querySelectorAll<HTMLElement>(".text-page[data-page]")) {
    const number = Number(page.dataset.page);
    for (const annotation of annotations) {
      if (annotation.page !== number) continue;
      const name = noteHighlightName(annotation.color);
      // A note whose text is no longer on its page paints nothing.
      if (name) ranges.get(name)!.push(...findTextRanges(page, annotation.text, false));
    }
    if (searching) ranges.get(searchHighlightName)!.push(...findTextRanges(page, query, true, true));
  }
  return ranges;
}

/** Rebuilds the five highlights; with no stage and no annotations it clears them all. */
export function applyTextHighlights(stage: ParentNode | null, annotations: readonly Annotation[], query: string): void {
  const api = highlightApi();
  if (!api) return;
  for (const [name, list] of textHighlightRanges(stage, annotations, query)) {
    if (list.length === 0) {
      api.registry.delete(name);
      continue;
    }
    const highlight = new api.Highlight();
    for (const range of list) highlight.add(range);
    api.registry.set(name, highlight);
  }
}
