// @vitest-environment jsdom
// Inside the desktop host the shell registers the window's close-request hook through the real
// window module: a close flushes, then destroys the window (tray off) or hides it (tray on); a failed
// flush keeps it open with the storage error.
import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterAll, beforeAll, describe, expect, it } from "vitest";

const invoked: string[] = [];
const listeners = new Map<string, (payload: unknown) => void>();
let failPuts = false;

beforeAll(() => {
  window.__VAREK__ = {
    isDesktopHost: true,
    invoke: async (name) => {
      invoked.push(name);
      if (name === "store_put" && failPuts) throw new Error("disk I/O error");
      return null;
    },
    listen: async (event, handler) => {
      listeners.set(event, handler);
      return () => listeners.delete(event);
    },
  };
});
afterAll(() => {
  delete window.__VAREK__;
});

async function renderInHost(tray: boolean) {
  const { App } = await import("./App");
  const { useAppStore } = await import("../store");
  const { i18n } = await import("../i18n/i18n");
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
    failPuts = false;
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
    failPuts = true;
    const { close, useAppStore } = await renderInHost(false);
    useAppStore.getState().tick(5);
    await act(async () => close(null));
    await act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(invoked).toEqual(["store_put"]);
    expect(screen.getByRole("alert").textContent).toContain("Could not save your data.");
    cleanup();
  });
});
