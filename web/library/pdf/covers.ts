// Cover pictures of books that are not PDFs: the drawn placeholder (gradient, spine stripe, title,
// format label), an EPUB's own cover picture scaled to the cover width, and the encoding of covers.

export const coverWidth = 200;
const placeholderHeight = 290;
const titleLineWidth = 150;
const titleMaxWidth = 160;
const titleMaxLines = 5;

/** Gradient of each non-PDF format, from the top-left corner to the bottom-right one. */
export const placeholderCoverColors = {
  epub: { start: "#7a3e2b", end: "#c0784f" },
  docx: { start: "#2b579a", end: "#5b8bd6" },
  md: { start: "#3f4a5a", end: "#7a8798" },
  txt: { start: "#2f7d68", end: "#62b39a" },
} as const;

export type PlaceholderFormat = keyof typeof placeholderCoverColors;

/** The drawing calls the placeholder needs; a real 2D context satisfies it. */
export type CoverPainter = Pick<
  CanvasRenderingContext2D,
  "createLinearGradient" | "fillRect" | "fillText" | "measureText" | "fillStyle" | "font" | "textAlign" | "direction"
>;

/**
 * Breaks a title into lines at white space: words join the current line until the next one would
 * make it wider than the limit; a single word wider than the limit stands alone on its line.
 */
export function breakTitleLines(title: string, measure: (text: string) => number, limit = titleLineWidth): string[] {
  const lines: string[] = [];
  let line = "";
  for (const word of title.split(/\s+/).filter(Boolean)) {
    const candidate = line ? `${line} ${word}` : word;
    if (line && measure(candidate) > limit) {
      lines.push(line);
      line = word;
    } else {
      line = candidate;
    }
  }
  if (line) lines.push(line);
  return lines;
}

/** Paints the placeholder cover of a 200 × 290 canvas. */
export function paintPlaceholderCover(context: CoverPainter, title: string, format: PlaceholderFormat): void {
  const colors = placeholderCoverColors[format];
  const gradient = context.createLinearGradient(0, 0, coverWidth, placeholderHeight);
  gradient.addColorStop(0, colors.start);
  gradient.addColorStop(1, colors.end);
  context.fillStyle = gradient;
  context.fillRect(0, 0, coverWidth, placeholderHeight);

  context.fillStyle = "#ffffff26";
  context.fillRect(14, 0, 4, placeholderHeight);

  context.fillStyle = "#fff";
  context.textAlign = "center";
  context.direction = "inherit";
  context.font = '600 20px "UKIJ Ekran", "Noto Naskh Arabic", sans-serif';
  const lines = breakTitleLines(title, (text) => context.measureText(text).width);
  lines.slice(0, titleMaxLines).forEach((line, i) => context.fillText(line, 105, 90 + 30 * i, titleMaxWidth));

  context.font = "600 13px sans-serif";
  context.fillStyle = "#ffffffb0";
  context.fillText(format.toUpperCase(), 105, 260);
}

/** What a cover is encoded from: a canvas, or a test's stand-in for one. */
export type CoverCanvas = Pick<HTMLCanvasElement, "width" | "height" | "toDataURL" | "getContext">;

/**
 * The cover as a WebP data URL. Where the platform cannot encode WebP it hands back a PNG, several
 * times larger (WebKitGTK does); since every cover stays in memory with the library, such a cover
 * is encoded as JPEG of the same quality instead, on white, as JPEG has no transparency.
 */
export function encodeCover(
  canvas: CoverCanvas,
  quality: number,
  makeCanvas: () => CoverCanvas = () => document.createElement("canvas"),
): string {
  const webp = canvas.toDataURL("image/webp", quality);
  if (webp.startsWith("data:image/webp")) return webp;
  const flat = makeCanvas();
  flat.width = canvas.width;
  flat.height = canvas.height;
  const context = flat.getContext("2d") as CanvasRenderingContext2D | null;
  if (!context) return webp;
  context.fillStyle = "#fff";
  context.fillRect(0, 0, flat.width, flat.height);
  context.drawImage(canvas as CanvasImageSource, 0, 0);
  const jpeg = flat.toDataURL("image/jpeg", quality);
  return jpeg.startsWith("data:image/jpeg") ? jpeg : webp;
}

/** WebP data URL of the placeholder cover, or an empty text when the platform gives no 2D context. */
export function drawPlaceholderCover(title: string, format: PlaceholderFormat): string {
  const canvas = document.createElement("canvas");
  canvas.width = coverWidth;
  canvas.height = placeholderHeight;
  const context = canvas.getContext("2d");
  if (!context) return "";
  paintPlaceholderCover(context, title, format);
  return encodeCover(canvas, 0.85);
}

/** Size of a picture scaled to the cover width, its height to the nearest whole pixel (at least 1). */
export function scaledCoverSize(width: number, height: number): { width: number; height: number } {
  return { width: coverWidth, height: Math.max(1, Math.round((coverWidth * height) / width)) };
}

/** WebP data URL of the picture scaled to 200 px wide; rejects when the picture cannot be decoded. */
export async function scaleCoverImage(image: Blob): Promise<string> {
  const bitmap = await createImageBitmap(image);
  try {
    const size = scaledCoverSize(bitmap.width, bitmap.height);
    const canvas = document.createElement("canvas");
    canvas.width = size.width;
    canvas.height = size.height;
    const context = canvas.getContext("2d");
    if (!context) throw new Error("IMAGE_INVALID");
    context.drawImage(bitmap, 0, 0, size.width, size.height);
    return encodeCover(canvas, 0.82);
  } finally {
    bitmap.close();
  }
}
