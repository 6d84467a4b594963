// @vitest-environment jsdom
// Inside the desktop host the shell registers the window's close-request hook through the real
// window module: a close flushes, then destroys the window (tray off) or hides it (tray on); a failed
// flush keeps it open with the storage error.
import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterAll, afterEach, describe, expect, it, vi } from "vitest";

// The host's bridge is in place before the modules below read it at load, and the modules load
// while the file is collected: their import time (seconds on a busy machine) is not a test's.
const host = vi.hoisted(() => {
  const state = {
    invoked: [] as string[],
    listeners: new Map<string, (payload: unknown) => void>(),
    failPuts: false,
  };
  window.__VAREK__ = {
    isDesktopHost: true,
    invoke: async (name: string) => {
      state.invoked.push(name);
      if (name === "store_put" && state.failPuts) throw new Error("disk I/O error");
      return null;
    },
    listen: async (event: string, handler: (payload: unknown) => void) => {
      state.listeners.set(event, handler);
      return () => state.listeners.delete(event);
    },
  };
  return state;
});

import { i18n } from "../i18n/i18n";
import { useAppStore } from "../store";
import { App } from "./App";

const { invoked, listeners } = host;
// A failed test must not leave its shell mounted for the next one.
afterEach(cleanup);
afterAll(() => {
  delete window.__VAREK__;
});

async function renderInHost(tray: boolean) {
  await i18n.changeLanguage("en");
  useAppStore.setState({
    ready: true,
    initialize: async () => {},
    preferences: { ...useAppStore.getState().preferences, tray },
  });
  render(<App />);
  await waitFor(() => expect(listeners.has("varek:close-requested")).toBe(true));
  return { close: listeners.get("varek:close-requested")!, useAppStore };
}

describe("close request in the desktop host", () => {
  it.each([
    ["tray off destroys the window", false, "plugin:window|destroy"],
    ["tray on hides the window", true, "plugin:window|hide"],
  ])("%s after the flush", async (_name, tray, command) => {
    invoked.length = 0;
    host.failPuts = false;
    const { close, useAppStore } = await renderInHost(tray);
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
});
