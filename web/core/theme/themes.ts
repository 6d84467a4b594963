// The colour themes: their ids in display order, and, read from the style sheet that draws them,
// which are dark, the swatches of the settings' theme grid, their custom properties and the filter
// for PDF canvases.

import sheet from "./styles/themes.css?raw";
import { cssRules } from "./cssRules";

const themeOrder = ["light", "sepia", "ocean", "forest", "rose", "lavender", "dark", "midnight", "dusk"] as const;

export type ThemeId = (typeof themeOrder)[number];
/** What `Preferences.theme` may hold: a theme or "system", which follows the operating system. */
export type ThemeChoice = ThemeId | "system";

export interface Theme {
  id: ThemeId;
  dark: boolean;
  /** Background, panel and accent, as drawn in the theme grid. */
  swatch: readonly [string, string, string];
}

const sheetRules = cssRules(sheet);
const own = (id: string, part = "") => sheetRules.get(`:root[data-theme="${id}"]${part}`);

/**
 * The custom properties each theme sets on the document element, read from themes.css, the one
 * place they are written: the root rule's light values, then the theme's own.
 */
export const themeProperties: Record<ThemeId, Readonly<Record<string, string>>> = Object.fromEntries(
  themeOrder.map((id) => [id, { ...sheetRules.get(":root"), ...(id === "light" ? {} : own(id)) }]),
) as Record<ThemeId, Record<string, string>>;

const long = (hex: string) => (hex.length === 4 ? `#${[...hex.slice(1)].map((c) => c + c).join("")}` : hex);

export const themes: readonly Theme[] = themeOrder.map((id) => {
  const drawn = themeProperties[id];
  return {
    id,
    dark: drawn["color-scheme"] === "dark",
    swatch: [long(drawn["--bg"]), long(drawn["--panel"]), long(drawn["--blue"])],
  };
});

/** The valid values of `Preferences.theme`: the nine themes, then "system". */
export const themeIds: readonly ThemeChoice[] = [...themeOrder, "system"];

export function isThemeChoice(value: unknown): value is ThemeChoice {
  return typeof value === "string" && (themeIds as readonly string[]).includes(value);
}

/** True for dark, midnight and dusk; false for "system" and for ids that are no theme. */
export function isDarkTheme(id: string): boolean {
  return themes.some((theme) => theme.id === id && theme.dark);
}

/** The `data-theme` value for a choice: "system" becomes "dark" or "light", anything else stays. */
export function effectiveTheme(choice: string, systemDark: boolean): string {
  if (choice === "system") return systemDark ? "dark" : "light";
  return choice;
}

/** Whether the interface currently looks dark (the header's quick toggle asks this). */
export function looksDark(choice: string, systemDark: boolean): boolean {
  return (choice === "system" && systemDark) || isDarkTheme(choice);
}

/** The theme the header's quick toggle switches to: day from a dark look, night otherwise. */
export function toggledTheme(choice: string, systemDark: boolean): ThemeId {
  return looksDark(choice, systemDark) ? "light" : "dark";
}

/** The canvas filter for a `data-theme` value; an unknown id is drawn like "light". */
export function pdfCanvasFilter(themeId: string): string {
  return own(themeId, " .pdf-page > canvas")?.filter ?? "none";
}
