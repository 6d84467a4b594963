// In a plain browser there is no host: no tray, start at login reads as off, and nothing is called.
import { describe, expect, it } from "vitest";
import { isAutostartEnabled } from "./autostart";
import { removeTray, setupTray, syncTray, trayIconInPlace } from "./tray";

describe("outside the desktop host", () => {
  it("has no tray and start at login reads as off", async () => {
    await setupTray("Open", "Quit", "Varek Desk", () => {});
    await syncTray({ tray: true, open: "Open", quit: "Quit", tooltip: "Varek Desk", flush: async () => {} });
    await removeTray();
    expect(trayIconInPlace()).toBe(false);
    expect(await isAutostartEnabled()).toBe(false);
  });
});
