// The page's own window in the desktop host: show, unminimize, focus, hide, destroy, and the
// close-request hook that lets the page keep the window open (for example to hide it to the tray).
import { invokeCommand, listen } from "./framework";

/** The event the host sends to a page that registered a close-request hook. */
export const CLOSE_REQUESTED_EVENT = "varek:close-requested";

export interface CloseRequestEvent {
  /** Keeps the window open; otherwise it is destroyed once the handler has finished. */
  preventDefault(): void;
}

export async function showWindow(): Promise<void> {
  await invokeCommand("plugin:window|show");
}

export async function unminimizeWindow(): Promise<void> {
  await invokeCommand("plugin:window|unminimize");
}

export async function setWindowFocus(): Promise<void> {
  await invokeCommand("plugin:window|set_focus");
}

export async function hideWindow(): Promise<void> {
  await invokeCommand("plugin:window|hide");
}

export async function destroyWindow(): Promise<void> {
  await invokeCommand("plugin:window|destroy");
}

/**
 * Runs `handler` when the user asks to close the window. Without `preventDefault` the window is
 * destroyed after the handler. Resolves with the function that removes the hook.
 */
export async function onCloseRequested(
  handler: (event: CloseRequestEvent) => void | Promise<void>,
): Promise<() => void> {
  return listen(CLOSE_REQUESTED_EVENT, async () => {
    let prevented = false;
    try {
      await handler({ preventDefault: () => (prevented = true) });
    } finally {
      if (!prevented) await destroyWindow();
    }
  });
}
