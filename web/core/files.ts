// Hands bytes made by the page to the desktop: a file the user names in the save dialog (or a
// browser download) and an image on the clipboard.
import { blobBytes } from "./bytes";
import { invokeCommand } from "./framework";
import { onDesktopHost } from "./hostPath";

const downloadUrlLifetimeMs = 10_000;

/**
 * Saves the blob under a name the user chooses; resolves false when the user cancels. `title` is
 * the save dialog's title, the translated name of the action that saves.
 */
export async function saveBlobAs(blob: Blob, fileName: string, title?: string): Promise<boolean> {
  if (onDesktopHost()) {
    const options = title === undefined ? { defaultPath: fileName } : { defaultPath: fileName, title };
    const path = await invokeCommand<string | null>("plugin:dialog|save", { options });
    if (typeof path !== "string" || path === "") return false;
    await invokeCommand("export_file", { path, data: await blobBytes(blob) });
    return true;
  }
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.style.display = "none";
  document.body.appendChild(link);
  link.click();
  link.remove();
  // The download may start after click() returns, so the URL lives on for a while.
  setTimeout(() => URL.revokeObjectURL(url), downloadUrlLifetimeMs);
  return true;
}

/** Puts a PNG image on the system clipboard. */
export async function copyImageToClipboard(png: Blob): Promise<void> {
  if (onDesktopHost()) {
    await invokeCommand("clipboard_image", { data: await blobBytes(png) });
    return;
  }
  await navigator.clipboard.write([new ClipboardItem({ "image/png": png })]);
}
