// The reading settings of converted books (font, line spacing, page width, alignment), stored as the
// optional `reading` field of the preferences and applied to every converted book at once.
import type { ReadingWidth } from "../layout/pageSize";

export type ReadingFont = "ukij" | "naskh" | "sans" | "serif";
export type ReadingAlign = "start" | "justify";

declare module "../../core/records" {
  interface ReadingSettings {
    font?: ReadingFont;
    lineHeight?: number;
    width?: ReadingWidth;
    align?: ReadingAlign;
  }
}

/** The settings in force: every field present. */
export type ReadingSettingsInForce = {
  font: ReadingFont;
  lineHeight: number;
  width: ReadingWidth;
  align: ReadingAlign;
};

export const readingDefaults: Readonly<ReadingSettingsInForce> = Object.freeze({ font: "ukij", lineHeight: 2, width: "medium", align: "start" });

export const readingFonts: readonly ReadingFont[] = ["ukij", "naskh", "sans", "serif"];
export const readingWidthChoices: readonly ReadingWidth[] = ["narrow", "medium", "wide"];
export const readingAligns: readonly ReadingAlign[] = ["start", "justify"];

// UKIJ Ekran has no hyphens of its own past "-", and Noto Naskh Arabic draws them at the height of
// the Arabic joining line, where a non-breaking hyphen reads as a low line: those two characters
// come from a Latin face first (textPage.css).
const hyphens = "'Varek Hyphens'";

export const readingFontStacks: Readonly<Record<ReadingFont, string>> = {
  ukij: `'UKIJ Ekran',${hyphens},'Noto Naskh Arabic',sans-serif`,
  naskh: `${hyphens},'Noto Naskh Arabic','UKIJ Ekran',serif`,
  sans: "system-ui,'Segoe UI',Arial,'UKIJ Ekran',sans-serif",
  serif: "Georgia,'Times New Roman','Noto Naskh Arabic',serif",
};

// The line-spacing slider.
export const lineHeightRange = { min: 1.4, max: 2.8, step: 0.1 } as const;

function oneOf<T extends string>(choices: readonly T[], value: unknown, fallback: T): T {
  return choices.includes(value as T) ? (value as T) : fallback;
}

/**
 * The defaults overlaid field by field by the stored record. A field that is not one of its values
 * (a record written by hand or by an older version) keeps its default; a stored line spacing is used
 * as stored whenever it is a positive finite number.
 */
export function readingInForce(stored: unknown): ReadingSettingsInForce {
  const record = typeof stored === "object" && stored !== null ? (stored as Record<string, unknown>) : {};
  const lineHeight = record.lineHeight;
  return {
    font: oneOf(readingFonts, record.font, readingDefaults.font),
    lineHeight: typeof lineHeight === "number" && Number.isFinite(lineHeight) && lineHeight > 0 ? lineHeight : readingDefaults.lineHeight,
    width: oneOf(readingWidthChoices, record.width, readingDefaults.width),
    align: oneOf(readingAligns, record.align, readingDefaults.align),
  };
}

/** The whole record to store for one change: the settings in force with the change applied. */
export function changedReading(inForce: ReadingSettingsInForce, change: Partial<ReadingSettingsInForce>): ReadingSettingsInForce {
  return { ...inForce, ...change };
}

/** A slider position as stored: a number with one decimal. */
export function sliderLineHeight(value: string): number {
  return Math.round(Number(value) * 10) / 10;
}

/** The read-out beside the slider, with one decimal, also for a stored value off the slider. */
export function lineHeightLabel(lineHeight: number): string {
  return lineHeight.toFixed(1);
}
