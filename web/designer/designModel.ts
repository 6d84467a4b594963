// The design record of a picture card (quote or year summary), its colour presets and card sizes,
// and `makeDesign`, which every place uses to start a design.
import { newId, timestamp } from "../core/ids";

export type DesignKind = "quote" | "summary";
export type CardRatio = "portrait" | "square" | "story" | "facebook" | "wide" | "custom";
export type BackgroundType = "solid" | "gradient" | "image";
export type TextAlign = "center" | "start";

export interface CardBackground {
  type: BackgroundType;
  /** Solid: the first; gradient: start and end. */
  colors: [string, string];
  /** Degrees, as a style-sheet linear gradient (0 = towards the top, 90 = towards the right). */
  angle: number;
  /** Opacity of the black layer over a picture, 0 to 0.8. */
  dim: number;
  image?: string;
}

export interface CardTextStyle {
  font: string;
  /** Text size in px of a 1080 px card; 0 = automatic. */
  size: number;
  color: string;
  bold: boolean;
  italic: boolean;
  align: TextAlign;
  lineHeight: number;
  shadow: boolean;
}

export interface YearSummary {
  year: number;
  books: number;
  minutes: number;
  longest: number;
  pages: number;
  days: number;
}

declare module "../core/records" {
  interface Design {
    kind: DesignKind;
    text: string;
    title: string;
    author: string;
    showSource: boolean;
    showBrand: boolean;
    frame: boolean;
    ratio: CardRatio;
    width: number;
    height: number;
    background: CardBackground;
    textStyle: CardTextStyle;
    accent: string;
    summary?: YearSummary;
    createdAt: string;
    updatedAt: string;
    thumb?: string;
  }
}

export type { Design } from "../core/records";
import type { Design } from "../core/records";

export const cardRatios: readonly CardRatio[] = ["portrait", "square", "story", "facebook", "wide", "custom"];

export const cardSizes: Readonly<Record<Exclude<CardRatio, "custom">, readonly [number, number]>> = {
  portrait: [1080, 1350],
  square: [1080, 1080],
  story: [1080, 1920],
  facebook: [1200, 630],
  wide: [1920, 1080],
};

export interface CardPreset {
  id: string;
  background: CardBackground;
  text: string;
  accent: string;
}

function preset(id: string, type: BackgroundType, from: string, to: string, text: string, accent: string): CardPreset {
  return { id, background: { type, colors: [from, to], angle: 135, dim: 0.35 }, text, accent };
}

export const cardPresets: readonly CardPreset[] = [
  preset("paper", "gradient", "#f7f0e3", "#ecdfc6", "#3b2f22", "#a0703f"),
  preset("night", "gradient", "#131a2a", "#243250", "#eef2fa", "#e0a458"),
  preset("forest", "gradient", "#eaf2e7", "#d3e5ce", "#22392a", "#3f7d4e"),
  preset("rose", "gradient", "#fcf0f3", "#f2d6de", "#4a2330", "#be3f63"),
  preset("sea", "gradient", "#0f4c5c", "#1b7f8c", "#f1fbfc", "#ffd166"),
  preset("sunset", "gradient", "#ff9a5a", "#c2416b", "#fff8f0", "#fff1c1"),
  preset("ink", "solid", "#111111", "#111111", "#f5f5f5", "#d4af37"),
  preset("snow", "solid", "#ffffff", "#ffffff", "#1f2937", "#2563eb"),
];

export function presetById(id: string): CardPreset {
  return cardPresets.find((p) => p.id === id) ?? cardPresets[0];
}

/** The background of a preset with its own colour list (no picture). */
export function presetBackground(p: CardPreset): CardBackground {
  return { ...p.background, colors: [p.background.colors[0], p.background.colors[1]] };
}

export const customSizeMin = 200;
export const customSizeMax = 4000;
const customSizeDefault = 1080;

/**
 * A custom width or height as the card is drawn: rounded, 1080 when it is 0 or not a number,
 * then held within 200 to 4000. Stored values pass through here too, so a record never holds NaN.
 */
export function customSide(value: unknown): number {
  const rounded = Math.round(typeof value === "number" ? value : Number.NaN);
  const side = rounded === 0 || !Number.isFinite(rounded) ? customSizeDefault : rounded;
  return Math.min(customSizeMax, Math.max(customSizeMin, side));
}

export function cardDimensions(design: Pick<Design, "ratio" | "width" | "height">): [number, number] {
  if (design.ratio === "custom") return [customSide(design.width), customSide(design.height)];
  const size = cardSizes[design.ratio] ?? cardSizes.portrait;
  return [size[0], size[1]];
}

export function makeDesign(
  text: string,
  title: string,
  author: string,
  kind: DesignKind = "quote",
  summary?: YearSummary,
  now: Date = new Date(),
): Design {
  const start = presetById(kind === "summary" ? "night" : "paper");
  const at = timestamp(now);
  return {
    id: newId(),
    kind,
    text,
    title,
    author,
    showSource: true,
    showBrand: true,
    frame: true,
    ratio: kind === "summary" ? "story" : "portrait",
    width: 1080,
    height: 1350,
    background: presetBackground(start),
    textStyle: {
      font: "ukij-tuz",
      size: 0,
      color: start.text,
      bold: false,
      italic: false,
      align: "center",
      lineHeight: 1.75,
      shadow: false,
    },
    accent: start.accent,
    ...(summary === undefined ? {} : { summary }),
    createdAt: at,
    updatedAt: at,
  };
}
