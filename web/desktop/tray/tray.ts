// The tray icon and the main window inside the desktop host: the icon "varek-tray" with its
// open and quit menu, kept in step with the `tray` preference; the window shown when no icon is
// there to bring it back. Outside the desktop host none of it runs.
import { destroyWindow, setWindowFocus, showWindow, unminimizeWindow } from "../../core/currentWindow";
import { isDesktopHost } from "../../core/framework";
import { afterHeldWork } from "../../core/shell/shellState";
import { defaultWindowIcon, Menu, TrayIcon, type TrayIconEvent } from "../../core/trayIcon";

export const TRAY_ID = "varek-tray";

const ignore = () => {};
let iconInPlace = false;

/** Shows, unminimizes and focuses the window, in this order; failures reach the caller. */
export async function showMainWindow(): Promise<void> {
  await showWindow();
  await unminimizeWindow();
  await setWindowFocus();
}

/** True while the tray icon is really there, so a hidden window can be brought back. */
export function trayIconInPlace(): boolean {
  return iconInPlace;
}

// The host says when the desktop stops showing the icon (its tray went away) and shows it again.
// Without an icon nothing could bring a hidden window back, so it is shown, and a close then ends.
function onTrayEvent(event: TrayIconEvent) {
  if (event.type === "Click" && event.button === "Left" && event.buttonState === "Up") showMainWindow().catch(ignore);
  if (event.type === "Hidden") {
    iconInPlace = false;
    showMainWindow().catch(ignore);
  }
  if (event.type === "Shown") iconInPlace = true;
}

/** Puts the tray icon in place, or gives the existing one the new menu and tooltip. Rejects on failure. */
export async function setupTray(open: string, quit: string, tooltip: string, quitAction: () => void): Promise<void> {
  if (!isDesktopHost) return;
  const menu = await Menu.new({
    items: [
      { id: "open", text: open, action: () => void showMainWindow().catch(ignore) },
      { id: "quit", text: quit, action: () => quitAction() },
    ],
  });
  const existing = await TrayIcon.getById(TRAY_ID);
  if (existing) {
    iconInPlace = true;
    await existing.setActionHandler(onTrayEvent);
    await existing.setMenu(menu);
    await existing.setTooltip(tooltip);
    return;
  }
  const icon = await defaultWindowIcon();
  await TrayIcon.new({ id: TRAY_ID, icon, tooltip, menu, showMenuOnLeftClick: false, action: onTrayEvent });
  iconInPlace = true;
}

/** Takes the tray icon away; a failure (also when there is none) is ignored. */
export async function removeTray(): Promise<void> {
  if (!isDesktopHost) return;
  iconInPlace = false;
  await TrayIcon.removeById(TRAY_ID).catch(ignore);
}

export interface TraySync {
  tray: boolean;
  open: string;
  quit: string;
  tooltip: string;
  flush(): Promise<void>;
}

let syncing: Promise<void> = Promise.resolve();

/**
 * Keeps the tray in step with the preference. Tray off: the icon goes and the window is shown.
 * Tray on: the icon is put in place with a quit that flushes and then destroys the window whatever
 * the flush's outcome; when no icon can be placed the window is shown, since nothing else could
 * bring it back. Runs one after the other, so a quick on and off never leaves an icon behind.
 */
export function syncTray(request: TraySync): Promise<void> {
  if (!isDesktopHost) return Promise.resolve();
  const run = async () => {
    if (!request.tray) {
      const removed = removeTray();
      showMainWindow().catch(ignore);
      await removed;
      return;
    }
    const quitAction = () => {
      // A running restore ends first: quitting half-way would leave the library half restored.
      void afterHeldWork("closeAfterRestore")
        .then(() => request.flush())
        .catch(ignore)
        .then(() => destroyWindow())
        .catch(ignore);
    };
    try {
      await setupTray(request.open, request.quit, request.tooltip, quitAction);
    } catch {
      if (!iconInPlace) showMainWindow().catch(ignore);
    }
  };
  syncing = syncing.then(run, run);
  return syncing;
}
