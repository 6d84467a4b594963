// @vitest-environment jsdom
// Start at login and its coupling with the tray, against a stand-in host whose autostart entry can
// fail: switching it on stores the tray as on, a failure shows the state read again, and switching
// the tray off takes start at login with it.
import { beforeAll, beforeEach, describe, expect, it } from "vitest";

let entry = false;
let failing: string | null = null;
let unreadable = false;
const calls: string[] = [];

beforeAll(() => {
  window.__VAREK__ = {
    isDesktopHost: true,
    invoke: async (name) => {
      calls.push(name);
      if (name === "plugin:autostart|is_enabled") {
        if (unreadable) throw "the autostart entry could not be read";
        return entry;
      }
      if (name === failing) throw "No such file or directory";
      if (name === "plugin:autostart|enable") entry = true;
      if (name === "plugin:autostart|disable") entry = false;
      return null;
    },
    listen: async () => () => {},
  };
});

async function load() {
  const autostart = await import("./autostart");
  const { useAppStore } = await import("../../core/store");
  useAppStore.setState({ preferences: { ...useAppStore.getState().preferences, tray: undefined } });
  return { ...autostart, useAppStore };
}

beforeEach(() => {
  entry = false;
  failing = null;
  unreadable = false;
  calls.length = 0;
});

describe("start at login", () => {
  it("reads the system's state, and off when it cannot be read", async () => {
    const { isAutostartEnabled } = await load();
    entry = true;
    expect(await isAutostartEnabled()).toBe(true);
    unreadable = true;
    expect(await isAutostartEnabled()).toBe(false);
  });

  it("passes a failure of setAutostart to the caller", async () => {
    const { setAutostart } = await load();
    failing = "plugin:autostart|enable";
    await expect(setAutostart(true)).rejects.toThrow("No such file or directory");
  });

  it.each([
    ["switching on also switches the tray on", true, null, true, true],
    ["switching off leaves the tray as it is", false, null, false, undefined],
    ["a failed switch shows the state read again and leaves the tray", true, "plugin:autostart|enable", false, undefined],
  ])("%s", async (_name, on, failure, shown, tray) => {
    const { switchAutostart, useAppStore } = await load();
    entry = !on;
    failing = failure;
    expect(await switchAutostart(on)).toBe(shown);
    expect(useAppStore.getState().preferences.tray).toBe(tray);
  });

  it.each([
    ["tray off while start at login is on switches both off", false, true, ["plugin:autostart|disable"], false],
    ["tray off while start at login is off touches nothing else", false, false, [], false],
    ["tray on leaves start at login alone", true, true, [], true],
  ])("%s", async (_name, on, autostartOn, expectedCalls, shown) => {
    const { switchTray, useAppStore } = await load();
    entry = autostartOn;
    const state = await switchTray(on, autostartOn);
    expect(calls.filter((c) => c.startsWith("plugin:autostart"))).toEqual(expectedCalls);
    expect(state).toBe(shown);
    expect(entry).toBe(shown);
    expect(useAppStore.getState().preferences.tray).toBe(on);
  });
});
