// @vitest-environment jsdom
// Inside the desktop host the shell registers the window's close-request hook through the real
// window module: a close flushes, then destroys the window (tray off, or no tray icon in place) or
// hides it (tray on with its icon); a failed flush keeps it open with the storage error. The tray
// effect hands the tray slot the choice and the texts of the current language.
import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { TraySlot, TraySyncRequest } from "./slots";

const invoked: string[] = [];
const listeners = new Map<string, (payload: unknown) => void>();
let failPuts: boolean | "hold" = false;
let heldPut: ((failure: string) => void) | null = null;

beforeAll(async () => {
  window.__VAREK__ = {
    isDesktopHost: true,
    invoke: async (name) => {
      invoked.push(name);
      if (name === "store_put" && heldPut === null && failPuts === "hold") {
        // The first put hangs until the test lets it fail, as a write waiting on a locked database.
        await new Promise<void>((_resolve, reject) => (heldPut = (failure) => reject(new Error(failure))));
      }
      if (name === "store_put" && failPuts) throw new Error("disk I/O error");
      return null;
    },
    listen: async (event, handler) => {
      listeners.set(event, handler);
      return () => listeners.delete(event);
    },
  };
  // Loaded once here, with the bridge in place: the shell and the window module it loads on demand.
  await Promise.all([import("./App"), import("../store"), import("../i18n/i18n"), import("../currentWindow")]);
});
afterAll(() => {
  delete window.__VAREK__;
});

const synced: TraySyncRequest[] = [];

async function renderInHost(tray: boolean, iconInPlace = tray) {
  const { App } = await import("./App");
  const { useAppStore } = await import("../store");
  const { i18n } = await import("../i18n/i18n");
  await i18n.changeLanguage("en");
  useAppStore.setState({
    ready: true,
    initialize: async () => {},
    preferences: { ...useAppStore.getState().preferences, tray },
  });
  const traySlot: TraySlot = { sync: (request) => void synced.push(request), iconInPlace: () => iconInPlace };
  render(<App slots={{ tray: traySlot }} />);
  await waitFor(() => expect(listeners.has("varek:close-requested")).toBe(true));
  return { close: listeners.get("varek:close-requested")!, useAppStore };
}

describe("close request in the desktop host", () => {
  it.each([
    ["tray off destroys the window", false, true, "plugin:window|destroy"],
    ["tray on hides the window", true, true, "plugin:window|hide"],
    ["tray on without an icon in place destroys it, leaving no way back hidden", true, false, "plugin:window|destroy"],
  ])("%s after the flush", async (_name, tray, iconInPlace, command) => {
    invoked.length = 0;
    failPuts = false;
    const { close, useAppStore } = await renderInHost(tray, iconInPlace);
    useAppStore.getState().tick(5);
    await act(async () => close(null));
    await act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(invoked).toEqual(["store_put", command]);
    cleanup();
    expect(listeners.has("varek:close-requested")).toBe(false);
  });

  it("keeps the window open with the storage error when the flush fails", async () => {
    invoked.length = 0;
    failPuts = true;
    const { close, useAppStore } = await renderInHost(false);
    useAppStore.getState().tick(5);
    await act(async () => close(null));
    await act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(invoked).toEqual(["store_put"]);
    expect(screen.getByRole("alert").textContent).toContain("Could not save your data.");
    cleanup();
  });

  it("hands the tray its choice and texts once ready, and again in a new language", async () => {
    synced.length = 0;
    const { useAppStore } = await renderInHost(true);
    const { i18n } = await import("../i18n/i18n");
    await waitFor(() => expect(synced).toHaveLength(1));
    expect(synced[0]).toMatchObject({ tray: true, open: "Open", quit: "Quit", tooltip: "Varek Desk" });
    await act(async () => void (await i18n.changeLanguage("ug")));
    await waitFor(() => expect(synced).toHaveLength(2));
    expect(synced[1]).toMatchObject({ tray: true, open: "ئېچىش", quit: "چېكىنىش", tooltip: "Varek Lumo" });
    act(() => useAppStore.setState({ preferences: { ...useAppStore.getState().preferences, tray: false } }));
    await waitFor(() => expect(synced).toHaveLength(3));
    expect(synced[2].tray).toBe(false);
    cleanup();
  });

  it("keeps the window open when the flush under way at the close fails after it", async () => {
    invoked.length = 0;
    failPuts = "hold";
    heldPut = null;
    const { close, useAppStore } = await renderInHost(false);
    useAppStore.getState().tick(5);
    // The periodic flush takes the statistics with it and waits on the host...
    const periodic = useAppStore.getState().flush().catch(() => "failed");
    await waitFor(() => expect(heldPut).not.toBeNull());
    // ...when the close comes: its own flush finds nothing left to write.
    const closing = Promise.resolve(close(null));
    heldPut!("database is locked");
    expect(await periodic).toBe("failed");
    await act(async () => void (await closing));
    await act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(invoked.filter((name) => name.startsWith("plugin:window"))).toEqual([]);
    expect(invoked.filter((name) => name === "store_put")).toHaveLength(2);
    expect(screen.getByRole("alert").textContent).toContain("Could not save your data.");
    cleanup();
    failPuts = false;
  });
});
