// Keeps the custom highlights of converted pages in step with the reader: rebuilt after every render
// in which what they cover changed (the key says so), cleared when the reader goes away.
import { useLayoutEffect, type RefObject } from "react";
import type { Annotation } from "../../core/records";
import { applyTextHighlights } from "./textHighlights";

export function useTextHighlights(stage: RefObject<HTMLElement | null>, enabled: boolean, annotations: readonly Annotation[], query: string, key: string): void {
  useLayoutEffect(() => {
    if (enabled) applyTextHighlights(stage.current, annotations, query);
  }, [stage, enabled, annotations, query, key]);
  useLayoutEffect(() => () => applyTextHighlights(null, [], ""), []);
}
