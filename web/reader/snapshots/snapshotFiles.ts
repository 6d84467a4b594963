// File names of saved snapshots, and the flows that save or copy one. A cancelled save dialog is
// no failure and says nothing.
import { copyImageToClipboard, saveBlobAs } from "../../core/files";
import { translator } from "../../core/i18n/i18n";
import type { Notify } from "../../core/shell/slots";
import { pngBytesOf, type SnapshotMime } from "./snapshotEncoding";

/** The name offered by the preview: "varek-page-<page>.png", or ".jpg" for JPEG. */
export function previewFileName(page: number, mime: SnapshotMime): string {
  return `varek-page-${page}.${mime === "image/png" ? "png" : "jpg"}`;
}

/** The name offered by a card of the snapshot panel. */
export function panelFileName(page: number): string {
  return `snapshot-${page}.png`;
}

/** Saves the encoded picture; "Saved" once written, the storage error when encoding or writing failed. */
export async function saveSnapshotFile(encode: () => Promise<Blob>, fileName: string, notify: Notify): Promise<void> {
  try {
    const title = translator.t(fileName.endsWith(".jpg") ? "saveJpg" : "savePng");
    if (await saveBlobAs(await encode(), fileName, title)) notify("saved");
  } catch {
    notify("storageError", true);
  }
}

export async function copySnapshot(png: Blob, notify: Notify): Promise<void> {
  try {
    await copyImageToClipboard(png);
    notify("copied");
  } catch {
    notify("clipboardError", true);
  }
}

/**
 * Saves a kept snapshot's PNG as it is stored. Success says nothing; a stored image that holds no
 * PNG, or a failed write, shows the storage error.
 */
export async function savePanelSnapshot(image: string, page: number, notify: Notify): Promise<void> {
  try {
    const bytes = pngBytesOf(image);
    await saveBlobAs(new Blob([bytes as BlobPart], { type: "image/png" }), panelFileName(page), translator.t("savePng"));
  } catch {
    notify("storageError", true);
  }
}
