// Writes the document attributes that the style sheet reads: language, direction, title, the
// effective theme and the motion choice. A "system" theme follows the colour-scheme query live.
import type { Preferences } from "../records";

export const darkSchemeQuery = "(prefers-color-scheme: dark)";

type MediaSource = (query: string) => Pick<MediaQueryList, "matches" | "addEventListener" | "removeEventListener">;

export interface AppearanceTarget {
  document: Document;
  matchMedia?: MediaSource;
}

/** The theme id written to `data-theme`: "system" resolves to "dark" or "light". */
export function effectiveTheme(theme: string, systemDark: boolean): string {
  if (theme === "system") return systemDark ? "dark" : "light";
  return theme;
}

function pageMatchMedia(): MediaSource | undefined {
  return typeof window !== "undefined" && typeof window.matchMedia === "function"
    ? (query) => window.matchMedia(query)
    : undefined;
}

/** Applies the preferences; the returned function removes the colour-scheme listener. */
export function applyAppearance(
  preferences: Pick<Preferences, "language" | "theme" | "reducedMotion">,
  title: string,
  target: AppearanceTarget = { document },
): () => void {
  const root = target.document.documentElement;
  root.lang = preferences.language;
  root.dir = preferences.language === "ug" ? "rtl" : "ltr";
  target.document.title = title;
  root.dataset.motion = preferences.reducedMotion ? "reduced" : "normal";

  const query = (target.matchMedia ?? pageMatchMedia())?.(darkSchemeQuery);
  const applyTheme = () => {
    root.dataset.theme = effectiveTheme(preferences.theme, query?.matches ?? false);
  };
  applyTheme();
  if (!query || preferences.theme !== "system") return () => {};
  query.addEventListener("change", applyTheme);
  return () => query.removeEventListener("change", applyTheme);
}

/** Whether the system colour scheme is dark right now. */
export function systemPrefersDark(matchMedia: MediaSource | undefined = pageMatchMedia()): boolean {
  return matchMedia?.(darkSchemeQuery).matches ?? false;
}
