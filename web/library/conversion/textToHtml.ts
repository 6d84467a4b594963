// Plain text to HTML paragraphs: blank lines separate paragraphs, single line breaks become <br>.

import { escapeHtml } from "./htmlText";

const blankLineRun = /\n\s*\n/;

export function textToHtml(text: string): string {
  const normalised = text.replace(/\r\n?/g, "\n");
  let paragraphs = normalised
    .split(blankLineRun)
    .map((p) => p.trim())
    .filter((p) => p !== "");
  // Many .txt books put one paragraph on each line with no blank line anywhere; read as one
  // paragraph, such a book would become a single page of any length.
  if (paragraphs.length === 1 && paragraphs[0].includes("\n")) {
    paragraphs = paragraphs[0]
      .split("\n")
      .map((line) => line.trim())
      .filter((line) => line !== "");
  }
  return paragraphs.map((p) => `<p>${escapeHtml(p).replace(/\n/g, "<br>")}</p>`).join("");
}
