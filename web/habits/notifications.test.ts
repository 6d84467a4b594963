// @vitest-environment jsdom
// Which way a notification takes: the host's right-to-left toast for the Uyghur interface, the plugin
// (with right-to-left marks in Uyghur) when the toast fails or for other languages, the browser's own
// without the host; no permission means no notification, and no caller ever sees an error.
import { afterEach, describe, expect, it, vi } from "vitest";
import type { HostBridge } from "../core/framework";

interface Call {
  name: string;
  args: Record<string, unknown>;
}

function host({ granted = true, grantOnAsk = false, toast = "ok" as "ok" | "fails" | "false" } = {}) {
  const calls: Call[] = [];
  const bridge: HostBridge = {
    isDesktopHost: true,
    listen: async () => () => {},
    async invoke(name, args) {
      calls.push({ name, args: args as Record<string, unknown> });
      switch (name) {
        case "plugin:notification|is_permission_granted":
          return granted;
        case "plugin:notification|request_permission":
          return grantOnAsk ? "granted" : "denied";
        case "plugin:notification|notify":
          return null;
        case "show_rtl_notification":
          if (toast === "fails") throw "No notification server answers on the session bus: no owner";
          return toast === "ok";
        default:
          throw `Command ${name} not found`;
      }
    },
  };
  return { bridge, calls };
}

async function load(bridge?: HostBridge) {
  vi.resetModules();
  if (bridge) window.__VAREK__ = bridge;
  else delete window.__VAREK__;
  return import("./notifications");
}

afterEach(() => {
  delete window.__VAREK__;
  document.documentElement.lang = "ug";
  vi.unstubAllGlobals();
});

describe("showSystemNotification in the desktop host", () => {
  const RLM = "\u200f";
  it.each([
    ["Uyghur: the host's toast", "ug", "ok", [["show_rtl_notification", { title: "T", body: "a\nb", tag: "varek-reminder" }]]],
    ["Uyghur with a region subtag", "ug-CN", "ok", [["show_rtl_notification", { title: "T", body: "a\nb", tag: "varek-reminder" }]]],
    ["an empty document language counts as Uyghur", "", "ok", [["show_rtl_notification", { title: "T", body: "a\nb", tag: "varek-reminder" }]]],
    ["Uyghur, the toast fails: the plugin with a mark before each line", "ug", "fails", [
      ["show_rtl_notification", { title: "T", body: "a\nb", tag: "varek-reminder" }],
      ["plugin:notification|notify", { options: { title: `${RLM}T`, body: `${RLM}a\n${RLM}b`, group: "varek-reminder" } }],
    ]],
    ["Uyghur, the toast answers no: the plugin", "ug", "false", [
      ["show_rtl_notification", { title: "T", body: "a\nb", tag: "varek-reminder" }],
      ["plugin:notification|notify", { options: { title: `${RLM}T`, body: `${RLM}a\n${RLM}b`, group: "varek-reminder" } }],
    ]],
    ["English: the plugin, lines as they are", "en", "ok", [
      ["plugin:notification|notify", { options: { title: "T", body: "a\nb", group: "varek-reminder" } }],
    ]],
    ["Turkish: the plugin", "tr", "ok", [
      ["plugin:notification|notify", { options: { title: "T", body: "a\nb", group: "varek-reminder" } }],
    ]],
  ] as const)("%s", async (_name, lang, toast, expected) => {
    const { bridge, calls } = host({ toast });
    const { showSystemNotification } = await load(bridge);
    document.documentElement.lang = lang;
    await expect(showSystemNotification("T", "a\nb")).resolves.toBe(true);
    expect(calls.filter((c) => !c.name.includes("permission")).map((c) => [c.name, c.args])).toEqual(expected);
  });

  it.each([
    ["texts in Uyghur on a page still in English get the marks", "en", "ug", `${"\u200f"}T`],
    ["texts in English on a page still in Uyghur get none", "ug", "en", "T"],
  ])("%s", async (_name, pageLanguage, textLanguage, title) => {
    const { bridge, calls } = host({ toast: "fails" });
    const { showSystemNotification } = await load(bridge);
    document.documentElement.lang = pageLanguage;
    await expect(showSystemNotification("T", "b", "varek-reminder", textLanguage)).resolves.toBe(true);
    expect(calls.find((c) => c.name === "plugin:notification|notify")?.args).toMatchObject({ options: { title } });
  });

  it("an update notice keeps its own tag on both ways", async () => {
    const { bridge, calls } = host({ toast: "fails" });
    const { showSystemNotification } = await load(bridge);
    await showSystemNotification("T", "b", "varek-update");
    expect(calls.find((c) => c.name === "show_rtl_notification")?.args.tag).toBe("varek-update");
    expect(calls.find((c) => c.name === "plugin:notification|notify")?.args).toMatchObject({ options: { group: "varek-update" } });
  });

  it("without permission nothing is sent and nothing is asked", async () => {
    const { bridge, calls } = host({ granted: false, grantOnAsk: true });
    const { showSystemNotification } = await load(bridge);
    await expect(showSystemNotification("T", "b")).resolves.toBe(false);
    expect(calls.map((c) => c.name)).toEqual(["plugin:notification|is_permission_granted"]);
  });

  it("a failing plugin is no error for the caller", async () => {
    const { bridge } = host({ toast: "fails" });
    bridge.invoke = async (name) => {
      if (name === "plugin:notification|is_permission_granted") return true;
      throw "the server refused the notification";
    };
    const { showSystemNotification } = await load(bridge);
    await expect(showSystemNotification("T", "b")).resolves.toBe(false);
  });
});

describe("notificationPermission in the desktop host", () => {
  it.each([
    ["granted", { granted: true }, false, true, ["is_permission_granted"]],
    ["not granted, not asking", { granted: false, grantOnAsk: true }, false, false, ["is_permission_granted"]],
    ["not granted, asking and allowed", { granted: false, grantOnAsk: true }, true, true, ["is_permission_granted", "request_permission"]],
    ["not granted, asking and refused", { granted: false, grantOnAsk: false }, true, false, ["is_permission_granted", "request_permission"]],
  ])("%s", async (_name, options, ask, answer, asked) => {
    const { bridge, calls } = host(options);
    const { notificationPermission } = await load(bridge);
    await expect(notificationPermission(ask)).resolves.toBe(answer);
    expect(calls.map((c) => c.name.replace("plugin:notification|", ""))).toEqual(asked);
  });
});

describe("without the desktop host", () => {
  function browserNotifications(permission: NotificationPermission, answer: NotificationPermission = permission) {
    const made: { title: string; options: NotificationOptions }[] = [];
    const requests: number[] = [];
    class BrowserNotification {
      static permission = permission;
      static requestPermission = async () => {
        requests.push(1);
        return answer;
      };
      onclick: (() => void) | null = null;
      constructor(title: string, options: NotificationOptions) {
        made.push({ title, options });
      }
      close() {}
    }
    vi.stubGlobal("Notification", BrowserNotification);
    return { made, requests };
  }

  it.each([
    ["granted", "granted", "granted", false, true, 0],
    ["default, not asking", "default", "granted", false, false, 0],
    ["default, asking and allowed", "default", "granted", true, true, 1],
    ["denied is never asked again", "denied", "granted", true, false, 0],
  ] as const)("permission %s", async (_name, permission, answer, ask, granted, requests) => {
    const browser = browserNotifications(permission, answer);
    const { notificationPermission } = await load();
    await expect(notificationPermission(ask)).resolves.toBe(granted);
    expect(browser.requests).toHaveLength(requests);
  });

  it("no notification support means no permission", async () => {
    const { notificationPermission } = await load();
    await expect(notificationPermission(true)).resolves.toBe(false);
  });

  it.each([
    ["Uyghur", "ug", "rtl"],
    ["English", "en", "ltr"],
  ])("a %s notification carries its direction, language, icon and tag", async (_name, lang, dir) => {
    const browser = browserNotifications("granted");
    const { showSystemNotification } = await load();
    document.documentElement.lang = lang;
    await expect(showSystemNotification("T", "b", "varek-update")).resolves.toBe(true);
    expect(browser.made).toEqual([{ title: "T", options: { body: "b", dir, lang, icon: "/icon.png", tag: "varek-update" } }]);
  });
});
