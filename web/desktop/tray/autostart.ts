// Start at login and the background switches of the settings dialog. The state is the system's
// (the autostart entry), not a preference. A start at login is hidden, so switching it on also
// keeps the program in the tray, and switching the tray off also switches it off.
import { isDesktopHost } from "../../core/framework";
import { useAppStore } from "../../core/store";

type AppStoreApi = Pick<typeof useAppStore, "getState">;

/** False outside the desktop host and when the state cannot be read. */
export async function isAutostartEnabled(): Promise<boolean> {
  if (!isDesktopHost) return false;
  try {
    return await (await import("../../core/autostart")).isEnabled();
  } catch {
    return false;
  }
}

/** Enables or disables start at login; a failure rejects to the caller. */
export async function setAutostart(on: boolean): Promise<void> {
  const autostart = await import("../../core/autostart");
  await (on ? autostart.enable() : autostart.disable());
}

/**
 * The start-at-login switch. On success, switching on also stores `tray` as true; on failure the
 * state is read again. Resolves with the start-at-login state to show.
 */
export async function switchAutostart(on: boolean, store: AppStoreApi = useAppStore): Promise<boolean> {
  try {
    await setAutostart(on);
  } catch {
    return isAutostartEnabled();
  }
  if (on) store.getState().setPreferences({ tray: true });
  return on;
}

/**
 * The tray switch: stores `tray`; switching it off while start at login is on switches that off
 * too. Resolves with the start-at-login state to show.
 */
export async function switchTray(on: boolean, autostartOn: boolean, store: AppStoreApi = useAppStore): Promise<boolean> {
  store.getState().setPreferences({ tray: on });
  if (on || !autostartOn) return autostartOn;
  return switchAutostart(false, store);
}
