// The current-window functions and the close-request hook against a fake host bridge.
import { afterEach, describe, expect, it, vi } from "vitest";

type Handler = (payload: unknown) => void;

function fakeHost() {
  const calls: [string, unknown][] = [];
  const handlers = new Map<string, Handler>();
  const host = {
    isDesktopHost: true as const,
    invoke: vi.fn(async (name: string, args: unknown) => {
      calls.push([name, args]);
      return name === "plugin:dialog|save" ? "/tmp/notes.md" : null;
    }),
    listen: vi.fn(async (event: string, handler: Handler) => {
      handlers.set(event, handler);
      return () => handlers.delete(event);
    }),
  };
  (globalThis as { window?: unknown }).window = { __VAREK__: host };
  return { calls, handlers };
}

async function load() {
  vi.resetModules();
  return { win: await import("./currentWindow"), dialog: await import("./saveDialog") };
}

afterEach(() => {
  delete (globalThis as { window?: unknown }).window;
});

describe("current window", () => {
  it.each([
    ["showWindow", "plugin:window|show"],
    ["unminimizeWindow", "plugin:window|unminimize"],
    ["setWindowFocus", "plugin:window|set_focus"],
    ["hideWindow", "plugin:window|hide"],
    ["destroyWindow", "plugin:window|destroy"],
  ] as const)("%s invokes %s", async (fn, command) => {
    const { calls } = fakeHost();
    const { win } = await load();
    await win[fn]();
    expect(calls.map(([name]) => name)).toEqual([command]);
  });

  it.each([
    ["destroys the window when the handler lets it close", false, ["plugin:window|destroy"]],
    ["keeps it open after preventDefault", true, []],
  ])("close request %s", async (_name, prevent, expected) => {
    const { calls, handlers } = fakeHost();
    const { win } = await load();
    const remove = await win.onCloseRequested(async (event) => {
      if (prevent) event.preventDefault();
    });
    await handlers.get(win.CLOSE_REQUESTED_EVENT)!(null);
    expect(calls.map(([name]) => name)).toEqual(expected);
    remove();
    expect(handlers.has(win.CLOSE_REQUESTED_EVENT)).toBe(false);
  });

  it("passes the suggested name to the save dialog and answers the path", async () => {
    const { calls } = fakeHost();
    const { dialog } = await load();
    expect(await dialog.saveDialog("notes.md")).toBe("/tmp/notes.md");
    expect(calls).toEqual([["plugin:dialog|save", { options: { defaultPath: "notes.md" } }]]);
  });
});
