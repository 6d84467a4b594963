// @vitest-environment jsdom
// The tray against a stand-in host that keeps icons by id and menus by number, as the desktop host
// does: one icon however often the tray is switched on, its menu and clicks running their actions,
// and the window shown whenever no icon is there to bring it back.
import { afterEach, beforeAll, describe, expect, it } from "vitest";

interface Call {
  name: string;
  args: Record<string, unknown>;
}

const calls: Call[] = [];
const listeners = new Map<string, (payload: unknown) => void>();
const icons = new Map<string, { menu: unknown; tooltip: unknown }>();
let nextResource = 1;
let trayFailure: string | null = null;

function host(name: string, args: Record<string, unknown>): unknown {
  const options = (args.options ?? {}) as Record<string, unknown>;
  switch (name) {
    case "plugin:menu|new":
      return nextResource++;
    case "plugin:app|default_window_icon":
      return 99;
    case "plugin:tray|get_by_id":
      return icons.has(args.id as string) ? args.id : null;
    case "plugin:tray|new":
      if (trayFailure) throw trayFailure;
      icons.set(options.id as string, { menu: options.menu, tooltip: options.tooltip });
      return options.id;
    case "plugin:tray|set_menu":
      icons.get(args.id as string)!.menu = args.menu;
      return null;
    case "plugin:tray|set_tooltip":
      icons.get(args.id as string)!.tooltip = args.tooltip;
      return null;
    case "plugin:tray|remove_by_id":
      if (!icons.delete(args.id as string)) throw `no tray icon has the id ${String(args.id)}`;
      return null;
    default:
      return null;
  }
}

let tray: typeof import("./tray");

beforeAll(async () => {
  window.__VAREK__ = {
    isDesktopHost: true,
    invoke: async (name, args) => {
      // Answered after a turn, as over the bridge, so calls can overlap.
      await Promise.resolve();
      calls.push({ name, args: args as Record<string, unknown> });
      return host(name, args as Record<string, unknown>);
    },
    listen: async (event, handler) => {
      listeners.set(event, handler);
      return () => listeners.delete(event);
    },
  };
  tray = await import("./tray");
});

afterEach(async () => {
  await tray.syncTray({ ...request, tray: false });
  await settle();
  calls.length = 0;
  trayFailure = null;
});

const flushes: string[] = [];
const request = {
  tray: true,
  open: "Open",
  quit: "Quit",
  tooltip: "Varek Desk",
  flush: async () => void flushes.push("flush"),
};
const names = () => calls.map((c) => c.name);
const windowShown = ["plugin:window|show", "plugin:window|unminimize", "plugin:window|set_focus"];
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("syncTray", () => {
  it("puts one icon in place with its menu, tooltip and window icon, and leaves the window alone", async () => {
    await tray.syncTray(request);
    expect(names()).toEqual([
      "plugin:menu|new",
      "plugin:tray|get_by_id",
      "plugin:app|default_window_icon",
      "plugin:tray|new",
    ]);
    expect(calls[0].args).toEqual({ items: [{ id: "open", text: "Open" }, { id: "quit", text: "Quit" }] });
    const menu = icons.get("varek-tray")!.menu;
    expect(typeof menu).toBe("number");
    expect(calls[3].args).toEqual({
      options: { id: "varek-tray", icon: 99, tooltip: "Varek Desk", menu, showMenuOnLeftClick: false },
    });
    expect(tray.trayIconInPlace()).toBe(true);
  });

  it("reuses the icon when switched on again, with the new language's menu and tooltip", async () => {
    await tray.syncTray(request);
    calls.length = 0;
    await tray.syncTray({ ...request, open: "ئېچىش", quit: "چېكىنىش", tooltip: "Varek Lumo" });
    expect(names()).toEqual(["plugin:menu|new", "plugin:tray|get_by_id", "plugin:tray|set_menu", "plugin:tray|set_tooltip"]);
    expect(calls[0].args.items).toEqual([{ id: "open", text: "ئېچىش" }, { id: "quit", text: "چېكىنىش" }]);
    expect([...icons.values()]).toEqual([{ menu: nextResource - 1, tooltip: "Varek Lumo" }]);
  });

  it.each([
    ["tray off removes the icon and shows the window", { tray: false }, null, ["plugin:tray|remove_by_id", ...windowShown]],
    [
      "no tray on the desktop shows the window, which nothing else could bring back",
      { tray: true },
      "No tray is available on this desktop: there is no StatusNotifierWatcher on the session bus",
      ["plugin:menu|new", "plugin:tray|get_by_id", "plugin:app|default_window_icon", "plugin:tray|new", ...windowShown],
    ],
  ])("%s", async (_name, change, failure, expected) => {
    trayFailure = failure;
    await tray.syncTray({ ...request, ...change });
    await settle();
    expect(names()).toEqual(expected);
    expect(tray.trayIconInPlace()).toBe(false);
    expect(icons.size).toBe(0);
  });

  it("switched on and off at once ends with no icon", async () => {
    const on = tray.syncTray(request);
    const off = tray.syncTray({ ...request, tray: false });
    await Promise.all([on, off]);
    expect(icons.size).toBe(0);
    expect(tray.trayIconInPlace()).toBe(false);
  });
});

describe("tray menu and clicks", () => {
  const emit = async (event: string, payload: unknown) => {
    calls.length = 0;
    listeners.get(event)?.(payload);
    await settle();
    await settle();
    return names();
  };

  it.each([
    ["open shows, unminimizes and focuses the window", "varek:menu", "open", windowShown],
    ["quit flushes, then destroys the window", "varek:menu", "quit", ["plugin:window|destroy"]],
    ["a left click on release shows the window", "varek:tray", { type: "Click", button: "Left", buttonState: "Up" }, windowShown],
    ["a left press does nothing", "varek:tray", { type: "Click", button: "Left", buttonState: "Down" }, []],
    ["a middle click does nothing", "varek:tray", { type: "Click", button: "Middle", buttonState: "Up" }, []],
    ["another tray's click does nothing", "varek:tray", { id: "other", type: "Click", button: "Left", buttonState: "Up" }, []],
  ])("%s", async (_name, event, what, expected) => {
    await tray.syncTray(request);
    const menu = icons.get("varek-tray")!.menu;
    flushes.length = 0;
    const payload = event === "varek:menu" ? { menu, id: what } : { id: "varek-tray", ...(what as object) };
    expect(await emit(event, payload)).toEqual(expected);
    expect(flushes).toEqual(what === "quit" ? ["flush"] : []);
  });

  it("quit destroys the window even when the flush fails", async () => {
    await tray.syncTray({ ...request, flush: () => Promise.reject(new Error("disk I/O error")) });
    const menu = icons.get("varek-tray")!.menu;
    expect(await emit("varek:menu", { menu, id: "quit" })).toEqual(["plugin:window|destroy"]);
  });

  it("shows the window when the desktop stops showing the icon, and knows when it is back", async () => {
    await tray.syncTray(request);
    expect(await emit("varek:tray", { id: "varek-tray", type: "Hidden" })).toEqual(windowShown);
    expect(tray.trayIconInPlace()).toBe(false);
    expect(await emit("varek:tray", { id: "varek-tray", type: "Shown" })).toEqual([]);
    expect(tray.trayIconInPlace()).toBe(true);
  });
});
