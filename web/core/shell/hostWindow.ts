// The framework's current-window module as the shell uses it; loaded on demand, inside the desktop
// host only, so a plain browser never fetches it.
import type { ShellWindow } from "./closeRequest";

export async function loadHostWindow(): Promise<ShellWindow> {
  const module = await import("../currentWindow");
  return { hide: module.hideWindow, destroy: module.destroyWindow, onCloseRequested: module.onCloseRequested };
}
