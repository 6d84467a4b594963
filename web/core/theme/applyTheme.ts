// Writes the appearance attributes the style sheet reads on the document element: the effective
// theme ("system" resolved through the colour-scheme query, kept live) and the motion choice.
import { effectiveTheme } from "./themes";

export const darkSchemeQuery = "(prefers-color-scheme: dark)";

function darkScheme(): MediaQueryList | undefined {
  return typeof window !== "undefined" && typeof window.matchMedia === "function"
    ? window.matchMedia(darkSchemeQuery)
    : undefined;
}

/** Whether the operating system currently asks for a dark colour scheme. */
export function systemPrefersDark(): boolean {
  return darkScheme()?.matches ?? false;
}

/** Sets `data-theme` and `data-motion` once. */
export function applyTheme(
  choice: string,
  reducedMotion: boolean,
  root: HTMLElement = document.documentElement,
): void {
  root.dataset.theme = effectiveTheme(choice, systemPrefersDark());
  root.dataset.motion = reducedMotion ? "reduced" : "normal";
}

/**
 * Applies the appearance and, while "system" is chosen, re-applies it whenever the operating
 * system's colour scheme changes. Returns the function that stops listening.
 */
export function watchTheme(
  choice: string,
  reducedMotion: boolean,
  root: HTMLElement = document.documentElement,
): () => void {
  applyTheme(choice, reducedMotion, root);
  const query = darkScheme();
  if (!query || choice !== "system") return () => {};
  const onChange = () => applyTheme(choice, reducedMotion, root);
  query.addEventListener("change", onChange);
  return () => query.removeEventListener("change", onChange);
}
