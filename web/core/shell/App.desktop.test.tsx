// @vitest-environment jsdom
// Inside the desktop host the shell registers the window's close-request hook through the real
// window module: a close flushes, then destroys the window (tray off, or no tray icon in place) or
// hides it (tray on with its icon); a failed flush keeps it open with the storage error. The tray
// effect hands the tray slot the choice and the texts of the current language.
import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterAll, afterEach, describe, expect, it, vi } from "vitest";
import type { TraySlot, TraySyncRequest } from "./slots";

// The host's bridge is in place before the modules below read it at load, and the modules load
// while the file is collected: their import time (seconds on a busy machine) is not a test's.
const host = vi.hoisted(() => {
  const state = {
    invoked: [] as string[],
    listeners: new Map<string, (payload: unknown) => void>(),
    failPuts: false as boolean | "hold",
    heldPut: null as ((failure: string) => void) | null,
    // While set, the close-request hook is placed only once this settles (rejected: it cannot be).
    heldHook: null as Promise<void> | null,
  };
  window.__VAREK__ = {
    isDesktopHost: true,
    invoke: async (name: string) => {
      state.invoked.push(name);
      if (name === "store_put" && state.heldPut === null && state.failPuts === "hold") {
        // The first put hangs until the test lets it fail, as a write waiting on a locked database.
        await new Promise<void>((_resolve, reject) => (state.heldPut = (failure) => reject(new Error(failure))));
      }
      if (name === "store_put" && state.failPuts) throw new Error("disk I/O error");
      return null;
    },
    listen: async (event: string, handler: (payload: unknown) => void) => {
      if (event === "varek:close-requested" && state.heldHook) await state.heldHook;
      state.listeners.set(event, handler);
      return () => state.listeners.delete(event);
    },
  };
  return state;
});

import { i18n } from "../i18n/i18n";
import { useAppStore } from "../store";
import { App, startLoading } from "./App";

const { invoked, listeners } = host;
const synced: TraySyncRequest[] = [];
// A failed test must not leave its shell mounted, or the hook held, for the next one.
afterEach(() => {
  cleanup();
  host.heldHook = null;
});
afterAll(() => {
  delete window.__VAREK__;
});

async function renderInHost(tray: boolean, iconInPlace = tray) {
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
    host.failPuts = false;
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
    host.failPuts = true;
    const { close, useAppStore } = await renderInHost(false);
    useAppStore.getState().tick(5);
    await act(async () => close(null));
    await act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(invoked).toEqual(["store_put"]);
    expect(screen.getByRole("alert").textContent).toContain("Could not save your data.");
    cleanup();
  });

  it("keeps the window open when the flush under way at the close fails after it", async () => {
    invoked.length = 0;
    host.failPuts = "hold";
    host.heldPut = null;
    const { close, useAppStore } = await renderInHost(false);
    useAppStore.getState().tick(5);
    // The periodic flush takes the statistics with it and waits on the host...
    const periodic = useAppStore.getState().flush().catch(() => "failed");
    await waitFor(() => expect(host.heldPut).not.toBeNull());
    // ...when the close comes: its own flush finds nothing left to write.
    const closing = Promise.resolve(close(null));
    host.heldPut!("database is locked");
    expect(await periodic).toBe("failed");
    await act(async () => void (await closing));
    await act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(invoked.filter((name) => name.startsWith("plugin:window"))).toEqual([]);
    expect(invoked.filter((name) => name === "store_put")).toHaveLength(2);
    expect(screen.getByRole("alert").textContent).toContain("Could not save your data.");
    cleanup();
    host.failPuts = false;
  });

  // A close that came between the library showing and the hook's placing would end the program
  // unflushed, even with the tray on.
  it.each([
    ["is placed", true, false],
    ["cannot be placed", false, false],
    ["is placed, the reads begun before the first render", true, true],
  ])("reads the library at once and applies it only once the close-request hook %s", async (_name, placed, early) => {
    listeners.clear();
    let settle: () => void = () => {};
    host.heldHook = new Promise<void>((resolve, reject) => {
      settle = placed ? resolve : () => reject(new Error("no event plugin"));
    });
    const initialize = vi.fn(async (_until?: Promise<unknown>) => {});
    useAppStore.setState({ ready: false, initialize });
    const start = early ? startLoading() : undefined;
    if (early) expect(initialize).toHaveBeenCalledTimes(1);
    render(<App start={start} />);
    await act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(initialize).toHaveBeenCalledTimes(1);
    let applied = false;
    void initialize.mock.calls[0][0]?.then(() => (applied = true));
    await act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(applied).toBe(false);
    settle();
    await waitFor(() => expect(applied).toBe(true));
    expect(listeners.has("varek:close-requested")).toBe(placed);
  });

  it("places the close-request hook at an early start, before the first render", async () => {
    listeners.clear();
    host.heldHook = null;
    const initialize = vi.fn(async (_until?: Promise<unknown>) => {});
    useAppStore.setState({ ready: false, initialize });
    startLoading();
    await waitFor(() => expect(listeners.has("varek:close-requested")).toBe(true));
    await expect(initialize.mock.calls[0][0]).resolves.toBeUndefined();
  });

  it("hands the tray its choice and texts once ready, and again in a new language", async () => {
    synced.length = 0;
    await renderInHost(true);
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
});
