// The measures of a card that follow its size: the unit, colours with opacity, font texts, the
// gradient line, line wrapping and the thumbnail size. Pure, so the renderer's tests are exact.
import type { CardTextStyle } from "./designModel";

/** What the card layout draws with: the subset of a canvas 2D context it uses. */
export type CardContext = Pick<
  CanvasRenderingContext2D,
  | "font"
  | "fillStyle"
  | "strokeStyle"
  | "lineWidth"
  | "textAlign"
  | "textBaseline"
  | "direction"
  | "shadowColor"
  | "shadowBlur"
  | "shadowOffsetX"
  | "shadowOffsetY"
  | "fillRect"
  | "strokeRect"
  | "fillText"
  | "measureText"
  | "createLinearGradient"
  | "drawImage"
>;

/** u: every length of a card is a multiple of it, so all card sizes look alike in proportion. */
export function cardUnit(width: number, height: number): number {
  return Math.min(width, height) / 1080;
}

/** The hex colour followed by two lower-case hex digits of the opacity. */
export function withAlpha(hex: string, alpha: number): string {
  // The small nudge rounds exact halves upwards despite binary fractions (0.3 × 255 = 76.5).
  const value = Math.min(255, Math.max(0, Math.round(alpha * 255 + 1e-9)));
  return hex + value.toString(16).padStart(2, "0");
}

/** The card font first, then the interface's Uyghur font for glyphs it lacks or when it failed. */
export function fontStack(family: string): string {
  return `"${family}", "UKIJ Ekran", "Noto Naskh Arabic", sans-serif`;
}

/** A font text at size s; `bold` forces the weight, otherwise the style's; italic follows the style. */
export function cardFont(style: Pick<CardTextStyle, "bold" | "italic">, size: number, family: string, bold = style.bold): string {
  return `${style.italic ? "italic " : ""}${bold ? "700 " : "400 "}${Math.round(size)}px ${fontStack(family)}`;
}

/** The start and end of a style-sheet linear gradient of that angle over the card. */
export function gradientLine(width: number, height: number, angle: number): [number, number, number, number] {
  const a = (angle * Math.PI) / 180;
  const sin = Math.sin(a);
  const cos = Math.cos(a);
  const d = (Math.abs(width * sin) + Math.abs(height * cos)) / 2;
  return [width / 2 - sin * d, height / 2 + cos * d, width / 2 + sin * d, height / 2 - cos * d];
}

/** Greedy lines of at most `maxWidth`, measured with the context's current font; a long word stays alone. */
export function wrapCardLines(context: Pick<CardContext, "measureText">, text: string, maxWidth: number): string[] {
  const lines: string[] = [];
  for (const source of text.split("\n")) {
    const words = source.trim().split(/\s+/).filter((word) => word !== "");
    if (words.length === 0) {
      lines.push("");
      continue;
    }
    let line = "";
    for (const word of words) {
      const candidate = line === "" ? word : `${line} ${word}`;
      if (line !== "" && context.measureText(candidate).width > maxWidth) {
        lines.push(line);
        line = word;
      } else {
        line = candidate;
      }
    }
    lines.push(line);
  }
  return lines;
}

/** The last line kept when a quote does not fit: its last word gives way to "…". */
export function cutLastLine(line: string): string {
  const rest = line.replace(/\s*\S+\s*$/, "");
  return `${rest}…`;
}

/** A title longer than 48 characters is shown as its first 46 and "…". */
export function shortTitle(title: string): string {
  const characters = Array.from(title);
  return characters.length <= 48 ? title : `${characters.slice(0, 46).join("")}…`;
}

/** The size of a design thumbnail: the longer side 220 px, to the nearest whole pixel. */
export function thumbnailSize(width: number, height: number): [number, number] {
  const scale = 220 / Math.max(width, height);
  return [Math.max(1, Math.round(width * scale)), Math.max(1, Math.round(height * scale))];
}
