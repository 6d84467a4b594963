// The colour themes: their ids in display order, which are dark, the swatches of the settings'
// theme grid, the custom-property values the style sheet sets and the filter for PDF canvases.

export type ThemeId = "light" | "sepia" | "ocean" | "forest" | "rose" | "lavender" | "dark" | "midnight" | "dusk";
/** What `Preferences.theme` may hold: a theme or "system", which follows the operating system. */
export type ThemeChoice = ThemeId | "system";

export interface Theme {
  id: ThemeId;
  dark: boolean;
  /** Background, panel and accent, as drawn in the theme grid. */
  swatch: readonly [string, string, string];
}

export const themes: readonly Theme[] = [
  { id: "light", dark: false, swatch: ["#f7f8fa", "#ffffff", "#2563eb"] },
  { id: "sepia", dark: false, swatch: ["#f3eddf", "#fbf7ed", "#896647"] },
  { id: "ocean", dark: false, swatch: ["#eef6f8", "#fbfeff", "#0e7490"] },
  { id: "forest", dark: false, swatch: ["#f0f4ee", "#fbfdf9", "#3f7d4e"] },
  { id: "rose", dark: false, swatch: ["#fbf1f3", "#fffafb", "#be3f63"] },
  { id: "lavender", dark: false, swatch: ["#f4f2fb", "#fdfcff", "#6d4fc2"] },
  { id: "dark", dark: true, swatch: ["#171d28", "#202735", "#729eff"] },
  { id: "midnight", dark: true, swatch: ["#000000", "#0d0f14", "#4fd1c5"] },
  { id: "dusk", dark: true, swatch: ["#1f1a17", "#2a231f", "#e0a458"] },
];

/** The valid values of `Preferences.theme`: the nine themes, then "system". */
export const themeIds: readonly ThemeChoice[] = [...themes.map((theme) => theme.id), "system"];

/** The two halves of the "system" swatch, split at 135 degrees. */
export const systemSwatch: readonly [string, string] = ["#f7f8fa", "#171d28"];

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

/** The custom properties each theme sets on the document element (the style sheet holds them). */
export interface ThemeProperties {
  "--bg": string;
  "--panel": string;
  "--paper-stage": string;
  "--text": string;
  "--muted": string;
  "--line": string;
  "--blue": string;
  "--blue-soft": string;
  "--shadow": string;
  "--control": string;
  /** The accent as text and icons (links, chosen entries); --blue stays for fills and lines. */
  "--accent-text": string;
  /** Text on an accent fill. */
  "--on-accent": string;
  "--danger-text": string;
  /** The streak's orange as text and icons. */
  "--streak-text": string;
  /** The rest phase's green as text. */
  "--rest-text": string;
  /** The toast's check icon. */
  "--ok-icon": string;
  "color-scheme": "light" | "dark";
}

const lightShadow = "0 12px 40px #2436530d";

export const themeProperties: Record<ThemeId, ThemeProperties> = {
  light: p("#f7f8fa", "#fff", "#e9edf1", "#273247", "#5f6a7e", "#e8ecf2", "#2563eb", "#edf3ff", lightShadow, "#f8fafc", "light",
    "#2560e1", "#fff", "#aa4d4d", "#a5522a", "#3b7649", "#47735a"),
  sepia: p("#f3eddf", "#fbf7ed", "#e7deca", "#514839", "#6a604f", "#e9decb", "#896647", "#efe5d3", lightShadow, "#f6efdf", "light",
    "#775c43", "#fff", "#9b4747", "#974b26", "#366c43", "#416a53"),
  ocean: p("#eef6f8", "#fbfeff", "#dcebef", "#1f3a45", "#4d6b76", "#d6e7ec", "#0e7490", "#dff2f7", lightShadow, "#f1f8fa", "light",
    "#0f708b", "#fff", "#a64b4b", "#a05029", "#3a7348", "#457058"),
  forest: p("#f0f4ee", "#fbfdf9", "#e0e8dc", "#2c3b2f", "#59695b", "#dde7d8", "#3f7d4e", "#e3efe2", lightShadow, "#f3f7f1", "light",
    "#3b7048", "#fff", "#a14949", "#9e4f28", "#397146", "#436d55"),
  rose: p("#fbf1f3", "#fffafb", "#f1e0e4", "#4a2e36", "#7a5d65", "#f0dde2", "#be3f63", "#fbe4ea", lightShadow, "#fdf3f5", "light",
    "#ad3c5c", "#fff", "#a14949", "#9b4e28", "#386f45", "#436d55"),
  lavender: p("#f4f2fb", "#fdfcff", "#e6e2f4", "#352f4d", "#66607f", "#e4e0f2", "#6d4fc2", "#ece6fb", lightShadow, "#f6f4fc", "light",
    "#6d4fc2", "#fff", "#a14949", "#9b4e28", "#386f45", "#436d55"),
  dark: p("#171d28", "#202735", "#121722", "#e0e5ef", "#9ba6ba", "#303a4c", "#729eff", "#273a5b", "0 12px 40px #0003", "#252e3e", "dark",
    "#7aa3fe", "#171d28", "#de9090", "#ec8d5e", "#88ae91", "#7ab191"),
  midnight: p("#000", "#0d0f14", "#050608", "#d8dee8", "#8b94a3", "#1e232c", "#4fd1c5", "#11302e", "0 12px 40px #0008", "#151922", "dark",
    "#4fd1c5", "#000", "#d77878", "#e8743b", "#6f9e7a", "#66a581"),
  dusk: p("#1f1a17", "#2a231f", "#18130f", "#eadfce", "#b4a490", "#3d332c", "#e0a458", "#4a3724", "0 12px 40px #0005", "#332a24", "dark",
    "#e0a458", "#1f1a17", "#de9292", "#ec8e60", "#8ab093", "#7bb293"),
};

function p(
  bg: string, panel: string, paperStage: string, text: string, muted: string, line: string,
  blue: string, blueSoft: string, shadow: string, control: string, colorScheme: "light" | "dark",
  accentText: string, onAccent: string, dangerText: string, streakText: string, restText: string, okIcon: string,
): ThemeProperties {
  return {
    "--bg": bg, "--panel": panel, "--paper-stage": paperStage, "--text": text, "--muted": muted,
    "--line": line, "--blue": blue, "--blue-soft": blueSoft, "--shadow": shadow, "--control": control,
    "--accent-text": accentText, "--on-accent": onAccent, "--danger-text": dangerText,
    "--streak-text": streakText, "--rest-text": restText, "--ok-icon": okIcon,
    "color-scheme": colorScheme,
  };
}

/** The filter on rendered PDF canvases per theme; the text and highlight layers stay unfiltered. */
export const pdfCanvasFilters: Record<ThemeId, string> = {
  light: "none",
  sepia: "sepia(.18) brightness(.97)",
  ocean: "brightness(.98)",
  forest: "brightness(.98)",
  rose: "brightness(.98)",
  lavender: "brightness(.98)",
  dark: "invert(.87) hue-rotate(180deg)",
  midnight: "invert(.87) hue-rotate(180deg)",
  dusk: "invert(.86) hue-rotate(180deg) sepia(.35)",
};

/** The canvas filter for a `data-theme` value; an unknown id is drawn like "light". */
export function pdfCanvasFilter(themeId: string): string {
  return Object.hasOwn(pdfCanvasFilters, themeId) ? pdfCanvasFilters[themeId as ThemeId] : "none";
}
