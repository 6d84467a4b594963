// The year-summary layout: the year, the heading and the five figures in a grid whose first column
// is on the right, a shorter last row centred.
import { withAlpha, type CardContext } from "./cardGeometry";
import type { Design, YearSummary } from "./designModel";

/** The translated texts of a summary card. */
export interface SummaryLabels {
  heading: string;
  books: string;
  hours: string;
  minutes: string;
  streak: string;
  days: string;
  pages: string;
}

export interface SummaryFrame {
  width: number;
  height: number;
  unit: number;
  /** The text font at a size, bold or regular (italic follows the style). */
  font(size: number, bold: boolean): string;
  shadow(on: boolean): void;
}

/** The five figures in order, each a value and its label. */
export function summaryFigures(summary: YearSummary, labels: SummaryLabels): Array<[string, string]> {
  const time: [string, string] =
    summary.minutes >= 60
      ? [String(Math.round(summary.minutes / 60)), labels.hours]
      : [String(summary.minutes), labels.minutes];
  return [
    [String(summary.books), labels.books],
    time,
    [String(summary.longest), labels.streak],
    [String(summary.days), labels.days],
    [String(summary.pages), labels.pages],
  ];
}

export function summaryColumns(width: number, height: number): number {
  if (width > height) return 5;
  return height / width < 1.2 ? 3 : 2;
}

export function renderYearSummary(
  context: CardContext,
  design: Design,
  summary: YearSummary,
  labels: SummaryLabels,
  frame: SummaryFrame,
): void {
  const { width, height, unit: u } = frame;
  const color = design.textStyle.color;
  context.fillStyle = color;
  context.direction = "rtl";
  context.textAlign = "center";
  frame.shadow(design.textStyle.shadow);

  const landscape = width > height;
  const yearY = (landscape ? 150 : 230) * u;
  context.fillStyle = design.accent;
  context.font = frame.font((landscape ? 110 : 150) * u, true);
  context.fillText(String(summary.year), width / 2, yearY);

  context.fillStyle = color;
  context.font = frame.font(48 * u, false);
  context.fillText(labels.heading, width / 2, yearY + (landscape ? 95 : 120) * u);

  const columns = summaryColumns(width, height);
  const rows = Math.ceil(5 / columns);
  const gridTop = yearY + (landscape ? 190 : 260) * u;
  const gridBottom = height - 200 * u;
  const columnWidth = (width - 160 * u) / columns;
  const rowHeight = Math.min(420 * u, (gridBottom - gridTop) / rows);
  const valueSize = Math.min(170 * u, 0.45 * columnWidth, 0.45 * rowHeight);
  const labelSize = Math.min(44 * u, 0.14 * columnWidth, 0.16 * rowHeight);

  summaryFigures(summary, labels).forEach(([value, label], i) => {
    const row = Math.floor(i / columns);
    const inRow = Math.min(columns, 5 - row * columns);
    const column = i % columns;
    const x = width / 2 - (column - (inRow - 1) / 2) * columnWidth;
    const middle = gridTop + row * rowHeight + rowHeight / 2;
    context.fillStyle = color;
    context.font = frame.font(valueSize, true);
    context.fillText(value, x, middle - 0.12 * rowHeight);
    context.fillStyle = withAlpha(color, 0.75);
    context.font = frame.font(labelSize, false);
    context.fillText(label, x, middle + 0.28 * rowHeight);
  });
  frame.shadow(false);
}
