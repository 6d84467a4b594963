// What the designer does with a drawn card: a PNG file, the share sheet (or the clipboard where
// there is none), the clipboard, each ending in its toast.
import { copyImageToClipboard, saveBlobAs } from "../core/files";
import { translator } from "../core/i18n/i18n";
import type { Notify } from "../core/shell/slots";

/** The canvas as a PNG; an empty encoding is a failure, never a file. */
export function canvasPng(canvas: HTMLCanvasElement): Promise<Blob> {
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => {
      if (blob && blob.size > 0) resolve(blob);
      else reject(new Error("PNG_FAILED"));
    }, "image/png");
  });
}

export interface CardActionDeps {
  png(canvas: HTMLCanvasElement): Promise<Blob>;
  saveAs(blob: Blob, fileName: string): Promise<boolean>;
  copy(png: Blob): Promise<void>;
  navigator: Pick<Navigator, "share" | "canShare"> | Partial<Pick<Navigator, "share" | "canShare">>;
  now(): number;
}

export const cardActionDeps: CardActionDeps = {
  png: canvasPng,
  saveAs: (blob, fileName) => saveBlobAs(blob, fileName, translator.t("savePng")),
  copy: copyImageToClipboard,
  navigator: typeof navigator === "undefined" ? {} : navigator,
  now: () => Date.now(),
};

export async function savePng(canvas: HTMLCanvasElement, notify: Notify, deps: CardActionDeps = cardActionDeps): Promise<void> {
  try {
    const saved = await deps.saveAs(await deps.png(canvas), `varek-post-${deps.now()}.png`);
    if (saved) notify("saved");
  } catch {
    notify("storageError", true);
  }
}

export async function shareCard(canvas: HTMLCanvasElement, notify: Notify, deps: CardActionDeps = cardActionDeps): Promise<void> {
  try {
    const png = await deps.png(canvas);
    const file = new File([png], "varek-post.png", { type: "image/png" });
    const { share, canShare } = deps.navigator;
    if (typeof share === "function" && typeof canShare === "function" && canShare.call(deps.navigator, { files: [file] })) {
      await share.call(deps.navigator, { files: [file] });
      return;
    }
    await deps.copy(png);
    notify("shareCopied");
  } catch (error) {
    if ((error as { name?: string } | null)?.name === "AbortError") return;
    notify("clipboardError", true);
  }
}

export async function copyCard(canvas: HTMLCanvasElement, notify: Notify, deps: CardActionDeps = cardActionDeps): Promise<void> {
  try {
    await deps.copy(await deps.png(canvas));
    notify("copied");
  } catch {
    notify("clipboardError", true);
  }
}
