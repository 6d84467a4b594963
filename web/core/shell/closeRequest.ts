// Closing the main window inside the desktop host: the close is held back, pending writes are
// flushed, then the window hides (tray on) or is destroyed; a failure keeps it open with a toast.
// A running restore is finished first.
import { afterHeldWork } from "./shellState";

export interface CloseRequestEvent {
  preventDefault(): void;
}

/** The page's own window, as the framework's window module gives it. */
export interface ShellWindow {
  hide(): Promise<void>;
  destroy(): Promise<void>;
  /** Registers the close-request handler; resolves with its remover. */
  onCloseRequested(handler: (event: CloseRequestEvent) => void | Promise<void>): Promise<() => void>;
}

export interface CloseRequestDeps {
  flush(): Promise<void>;
  /** Whether writes still wait after a flush: ones that an earlier, failed flush marked again. */
  unsaved?(): boolean;
  /** Whether the tray keeps the program running (read when the request comes). */
  trayEnabled(): boolean;
  window: ShellWindow;
  /** Told when the data could not be saved; the window then stays open. */
  onFailure(): void;
}

/** Settles `placed` once `settle` is called: the close-request hook is in place, or could not be. */
export function closeHookPlacement(): { placed: Promise<void>; settle(): void } {
  let settle = () => {};
  const placed = new Promise<void>((resolve) => (settle = resolve));
  return { placed, settle };
}

export async function handleCloseRequest(event: CloseRequestEvent, deps: CloseRequestDeps): Promise<void> {
  event.preventDefault();
  try {
    // A restore half-done would leave some books replaced and the settings not.
    await afterHeldWork("closeAfterRestore");
    await deps.flush();
    // A flush already under way when the close came had taken the changes with it; when it failed,
    // they are marked again, and they must be written before the window may go.
    if (deps.unsaved?.()) await deps.flush();
    if (deps.trayEnabled()) await deps.window.hide();
    else await deps.window.destroy();
  } catch {
    deps.onFailure();
  }
}
