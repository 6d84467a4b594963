// A 2D context that records what the card layout draws, with a fixed text measure: every
// character is half the font size wide.
import type { CardContext } from "../cardGeometry";

export interface DrawnText {
  text: string;
  x: number;
  y: number;
  font: string;
  size: number;
  fill: string;
  align: CanvasTextAlign;
  direction: CanvasDirection;
  shadow: boolean;
}

export interface DrawnRect {
  kind: "fill" | "stroke";
  x: number;
  y: number;
  width: number;
  height: number;
  style: string;
  lineWidth: number;
}

export interface RecordedGradient {
  line: [number, number, number, number];
  stops: Array<[number, string]>;
}

export function fontSize(font: string): number {
  const match = /(\d+(?:\.\d+)?)px/.exec(font);
  return match ? Number(match[1]) : 10;
}

export class RecordingContext implements CardContext {
  font = "10px sans-serif";
  fillStyle: string | CanvasGradient | CanvasPattern = "#000000";
  strokeStyle: string | CanvasGradient | CanvasPattern = "#000000";
  lineWidth = 1;
  textAlign: CanvasTextAlign = "start";
  textBaseline: CanvasTextBaseline = "alphabetic";
  direction: CanvasDirection = "inherit";
  shadowColor = "transparent";
  shadowBlur = 0;
  shadowOffsetX = 0;
  shadowOffsetY = 0;

  texts: DrawnText[] = [];
  rects: DrawnRect[] = [];
  gradients: RecordedGradient[] = [];
  /** Order of everything drawn, for "drawn after" checks. */
  order: string[] = [];
  measured = 0;

  private style(value: string | CanvasGradient | CanvasPattern): string {
    return typeof value === "string" ? value : "gradient";
  }

  fillRect(x: number, y: number, width: number, height: number): void {
    this.rects.push({ kind: "fill", x, y, width, height, style: this.style(this.fillStyle), lineWidth: this.lineWidth });
    this.order.push(`fillRect:${this.style(this.fillStyle)}`);
  }

  strokeRect(x: number, y: number, width: number, height: number): void {
    this.rects.push({ kind: "stroke", x, y, width, height, style: this.style(this.strokeStyle), lineWidth: this.lineWidth });
    this.order.push("strokeRect");
  }

  fillText(text: string, x: number, y: number): void {
    this.texts.push({
      text,
      x,
      y,
      font: this.font,
      size: fontSize(this.font),
      fill: this.style(this.fillStyle),
      align: this.textAlign,
      direction: this.direction,
      shadow: this.shadowBlur > 0,
    });
    this.order.push(`text:${text}`);
  }

  measureText(text: string): TextMetrics {
    this.measured++;
    return { width: Array.from(text).length * fontSize(this.font) * 0.5 } as TextMetrics;
  }

  createLinearGradient(x0: number, y0: number, x1: number, y1: number): CanvasGradient {
    const gradient: RecordedGradient = { line: [x0, y0, x1, y1], stops: [] };
    this.gradients.push(gradient);
    return { addColorStop: (offset: number, color: string) => gradient.stops.push([offset, color]) } as CanvasGradient;
  }

  drawImage(): void {
    this.order.push("drawImage");
  }

  textsAt(size: number): DrawnText[] {
    return this.texts.filter((text) => Math.abs(text.size - size) < 0.5);
  }
}
