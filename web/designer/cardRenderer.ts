// Draws a design onto a canvas at its full pixel size: the background, the frame, the quote or
// the year summary, and the brand line; and makes the small JPEG thumbnail of a drawn card.
import {
  cardFont,
  cardUnit,
  cutLastLine,
  fontStack,
  gradientLine,
  shortTitle,
  thumbnailSize,
  withAlpha,
  wrapCardLines,
  type CardContext,
} from "./cardGeometry";
import { cardDimensions, type CardBackground, type Design } from "./designModel";
import { isRtlText } from "../core/rtlText";
import { renderYearSummary, type SummaryLabels } from "./yearSummaryCard";

export type { SummaryLabels } from "./yearSummaryCard";

/** Decodes a picture; rejects when it cannot be decoded. */
export function loadImage(dataUrl: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error("IMAGE_INVALID"));
    image.src = dataUrl;
  });
}

// The preview redraws on every pause in typing; the background picture is decoded once.
let lastPicture: { url: string; image: Promise<HTMLImageElement> } | undefined;
function picture(url: string): Promise<HTMLImageElement> {
  if (lastPicture?.url !== url) {
    const image = loadImage(url);
    lastPicture = { url, image };
    image.catch(() => {
      if (lastPicture?.image === image) lastPicture = undefined;
    });
  }
  return lastPicture.image;
}

export async function drawCardBackground(
  context: CardContext,
  width: number,
  height: number,
  background: CardBackground,
): Promise<void> {
  if (background.type === "image" && background.image) {
    try {
      const image = await picture(background.image);
      const scale = Math.max(width / image.naturalWidth, height / image.naturalHeight);
      const w = image.naturalWidth * scale;
      const h = image.naturalHeight * scale;
      context.drawImage(image, (width - w) / 2, (height - h) / 2, w, h);
      context.fillStyle = `rgba(0,0,0,${Math.min(0.8, Math.max(0, background.dim))})`;
      context.fillRect(0, 0, width, height);
      return;
    } catch {
      // An undecodable picture falls back to the colours.
    }
  }
  if (background.type === "solid") {
    context.fillStyle = background.colors[0];
  } else {
    const gradient = context.createLinearGradient(...gradientLine(width, height, background.angle));
    gradient.addColorStop(0, background.colors[0]);
    gradient.addColorStop(1, background.colors[1]);
    context.fillStyle = gradient;
  }
  context.fillRect(0, 0, width, height);
}

function shadowSwitch(context: CardContext, u: number) {
  return (on: boolean) => {
    context.shadowColor = on ? "rgba(0,0,0,0.4)" : "transparent";
    context.shadowBlur = on ? 14 * u : 0;
    context.shadowOffsetX = 0;
    context.shadowOffsetY = on ? 4 * u : 0;
  };
}

/** Draws the whole card into a context of the card's size. */
export async function drawCard(
  context: CardContext,
  design: Design,
  family: string,
  brand: string,
  labels?: SummaryLabels,
): Promise<void> {
  const [width, height] = cardDimensions(design);
  const u = cardUnit(width, height);
  const style = design.textStyle;
  const shadow = shadowSwitch(context, u);
  context.textBaseline = "middle";
  await drawCardBackground(context, width, height, design.background);

  if (design.frame) {
    context.strokeStyle = withAlpha(design.accent, 0.45);
    context.lineWidth = 3 * u;
    context.strokeRect(48 * u, 48 * u, width - 96 * u, height - 96 * u);
  }
  shadow(false);

  if (design.kind === "summary" && design.summary && labels) {
    renderYearSummary(context, design, design.summary, labels, {
      width,
      height,
      unit: u,
      font: (size, bold) => cardFont(style, size, family, bold),
      shadow,
    });
  } else {
    drawQuote(context, design, family, width, height, u, shadow);
  }

  shadow(false);
  if (design.showBrand) {
    context.direction = "rtl";
    context.textAlign = "center";
    context.fillStyle = withAlpha(style.color, 0.65);
    context.font = `400 ${Math.round(30 * u)}px ${fontStack(family)}`;
    context.fillText(brand, width / 2, height - 100 * u);
  }
}

function drawQuote(
  context: CardContext,
  design: Design,
  family: string,
  width: number,
  height: number,
  u: number,
  shadow: (on: boolean) => void,
): void {
  const style = design.textStyle;
  const text = design.text.trim();
  const rtl = isRtlText(text);
  const centred = style.align === "center";
  const maxWidth = width - 220 * u;
  const anchorX = centred ? width / 2 : rtl ? width - 110 * u : 110 * u;
  // At the line start every line of the card (quote, title, author) shares the quote's edge, even
  // when a title runs in the other direction.
  const align: CanvasTextAlign = centred ? "center" : rtl ? "right" : "left";
  context.textAlign = align;

  context.direction = rtl ? "rtl" : "ltr";
  context.fillStyle = withAlpha(design.accent, 0.3);
  context.font = `400 ${Math.round(200 * u)}px ${fontStack(family)}`;
  context.fillText(rtl ? "»" : "“", anchorX, 165 * u);

  const reserve = (design.showSource ? 250 * u : 120 * u) + (design.showBrand ? 120 * u : 40 * u);
  const band = Math.max(120 * u, height - 260 * u - reserve);
  const lineHeight = style.lineHeight;
  let size: number;
  let lines: string[];
  if (style.size > 0) {
    size = style.size * u;
    context.font = cardFont(style, size, family);
    lines = wrapCardLines(context, text, maxWidth);
  } else {
    size = 80 * u;
    for (;;) {
      context.font = cardFont(style, size, family);
      lines = wrapCardLines(context, text, maxWidth);
      if (lines.length * size * lineHeight <= band || size <= 30 * u) break;
      size -= 4 * u;
    }
  }
  const step = size * lineHeight;
  const most = Math.max(1, Math.floor(band / step));
  if (lines.length > most) {
    lines = lines.slice(0, most);
    lines[most - 1] = cutLastLine(lines[most - 1]);
  }
  const y0 = 260 * u + (band - lines.length * step) / 2 + step / 2;
  shadow(style.shadow);
  context.fillStyle = style.color;
  lines.forEach((line, i) => {
    if (line !== "") context.fillText(line, anchorX, y0 + i * step);
  });

  const title = design.title.trim();
  const author = design.author.trim();
  if (!design.showSource || (title === "" && author === "")) return;
  const b = y0 + (lines.length - 0.5) * step + 34 * u;
  shadow(false);
  context.fillStyle = design.accent;
  const ruleX = centred ? width / 2 - 50 * u : rtl ? anchorX - 100 * u : anchorX;
  context.fillRect(ruleX, b, 100 * u, 4 * u);
  shadow(style.shadow);
  if (title !== "") {
    context.direction = isRtlText(title) ? "rtl" : "ltr";
    context.fillStyle = style.color;
    context.font = cardFont(style, 42 * u, family, true);
    context.fillText(shortTitle(title), anchorX, b + 68 * u);
  }
  if (author !== "") {
    context.direction = isRtlText(author) ? "rtl" : "ltr";
    context.fillStyle = withAlpha(style.color, 0.75);
    context.font = cardFont(style, 34 * u, family, false);
    context.fillText(author, anchorX, b + (title !== "" ? 122 : 68) * u);
  }
}

/**
 * A canvas of the card's size with the design drawn on it: a new one, or `into` (a canvas no
 * longer shown), since a fresh canvas of a full card costs more than the whole drawing.
 */
export async function renderCard(
  design: Design,
  family: string,
  brand: string,
  labels?: SummaryLabels,
  into?: HTMLCanvasElement,
): Promise<HTMLCanvasElement> {
  const [width, height] = cardDimensions(design);
  const canvas = into ?? document.createElement("canvas");
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  const context = canvas.getContext("2d");
  if (!context) throw new Error("CANVAS_UNAVAILABLE");
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.globalAlpha = 1;
  context.globalCompositeOperation = "source-over";
  context.clearRect(0, 0, width, height);
  await drawCard(context, design, family, brand, labels);
  return canvas;
}

/** The card as a JPEG data URL with its longer side at 220 px. */
export function designThumbnail(canvas: HTMLCanvasElement): string {
  const [width, height] = thumbnailSize(canvas.width, canvas.height);
  const small = document.createElement("canvas");
  small.width = width;
  small.height = height;
  const context = small.getContext("2d");
  if (!context) return "";
  context.imageSmoothingQuality = "high";
  context.drawImage(canvas, 0, 0, width, height);
  return small.toDataURL("image/jpeg", 0.75);
}
