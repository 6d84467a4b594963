// The framework's current-window module as the shell uses it. It is part of the first script, not
// loaded on demand: the close hook is placed from it, and the library's records wait for the hook.
import { destroyWindow, hideWindow, onCloseRequested } from "../currentWindow";
import type { ShellWindow } from "./closeRequest";

export async function loadHostWindow(): Promise<ShellWindow> {
  return { hide: hideWindow, destroy: destroyWindow, onCloseRequested };
}
