// Writes the document attributes that the style sheet reads: language, direction and title here,
// the effective theme and the motion choice through the theme module ("system" followed live).
import type { Preferences } from "../records";
import { watchTheme } from "../theme/applyTheme";

/** Applies the preferences; the returned function stops following the colour-scheme query. */
export function applyAppearance(
  preferences: Pick<Preferences, "language" | "theme" | "reducedMotion">,
  title: string,
  doc: Document = document,
): () => void {
  const root = doc.documentElement;
  root.lang = preferences.language;
  root.dir = preferences.language === "ug" ? "rtl" : "ltr";
  doc.title = title;
  return watchTheme(preferences.theme, preferences.reducedMotion, root);
}
