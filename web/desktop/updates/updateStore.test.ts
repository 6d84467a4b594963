// @vitest-environment jsdom
// The update flow's state against the host's update commands: what a silent or an explicit check
// shows, dismissals (also across a running check), the download's progress, the flush before the
// install, and the release of every update object.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DownloadEvent } from "../../core/updater";
import { translator, type TextKey, type TranslationValues } from "../../core/i18n/i18n";
import { createFakeUpdateHost, type FakeUpdateHost } from "./testing/fakeUpdateHost";
import { createUpdateStore, DISMISSED_KEY, failureText, isUpdateDismissed, type UpdateStatus } from "./updateStore";

const NOW = Date.UTC(2026, 11, 16, 9, 0, 0);

let host: FakeUpdateHost;
let stored: Map<string, string>;
let failWrites: boolean;
let flushes: string[];
let failFlush: boolean;

function local() {
  return {
    getItem: (key: string) => stored.get(key) ?? null,
    setItem: (key: string, value: string) => {
      if (failWrites) throw new Error("QuotaExceededError");
      stored.set(key, value);
    },
  };
}

function makeStore() {
  return createUpdateStore({
    local,
    now: () => NOW,
    flush: async () => {
      flushes.push("flush");
      if (failFlush) throw new Error("disk I/O error");
    },
  });
}

beforeEach(() => {
  host = createFakeUpdateHost();
  window.__VAREK__ = host;
  stored = new Map();
  failWrites = false;
  flushes = [];
  failFlush = false;
});
afterEach(() => {
  delete window.__VAREK__;
});

describe("a check", () => {
  it.each<{ name: string; silent: boolean; offer: FakeUpdateHost["offer"]; configured?: boolean; held?: boolean;
            status: UpdateStatus; notice: boolean; dialog: boolean; shown: boolean }>([
    { name: "silent, found: the notice", silent: true, offer: { version: "1.2.0" }, status: "available", notice: true, dialog: false, shown: true },
    { name: "explicit, found: the dialog", silent: false, offer: { version: "1.2.0" }, status: "available", notice: false, dialog: true, shown: false },
    { name: "nothing newer", silent: true, offer: null, status: "current", notice: false, dialog: false, shown: false },
    { name: "silent failure, nothing held", silent: true, offer: { fail: "Timeout was reached" }, status: "idle", notice: false, dialog: false, shown: false },
    { name: "silent failure keeps what was known", silent: true, offer: { fail: "Timeout was reached" }, held: true, status: "available", notice: false, dialog: false, shown: false },
    { name: "explicit failure", silent: false, offer: { fail: "Could not resolve host" }, status: "error", notice: false, dialog: false, shown: false },
    { name: "explicit without an endpoint", silent: false, offer: { version: "1.2.0" }, configured: false, status: "unconfigured", notice: false, dialog: false, shown: false },
    { name: "silent without an endpoint stays quiet", silent: true, offer: { version: "1.2.0" }, configured: false, status: "idle", notice: false, dialog: false, shown: false },
  ])("$name", async ({ silent, offer, configured = true, held = false, status, notice, dialog, shown }) => {
    const store = makeStore();
    if (held) {
      host.offer = { version: "1.1.0" };
      await store.getState().check(false);
      store.getState().dismiss();
    }
    host.offer = offer;
    host.configured = configured;
    expect(await store.getState().check(silent)).toBe(shown);
    const state = store.getState();
    expect([state.status, state.notice, state.dialog]).toEqual([status, notice, dialog]);
    if (!configured) expect(host.names()).not.toContain("plugin:updater|check");
    const check = host.calls.find((call) => call.name === "plugin:updater|check");
    if (check) expect(check.args.timeout).toBe(15000);
  });

  it("releases the update it replaces, and shares a running check", async () => {
    const store = makeStore();
    host.offer = { version: "1.1.0" };
    await store.getState().check(false);
    const first = store.getState().update;
    host.offer = { version: "1.2.0" };
    const [a, b] = [store.getState().check(true), store.getState().check(false)];
    expect(a).toBe(b);
    await a;
    expect(host.names().filter((n) => n === "plugin:updater|check")).toHaveLength(2);
    expect(host.closed).toEqual([1]);
    expect(store.getState().update).not.toBe(first);
    expect(store.getState().availableVersion).toBe("1.2.0");
  });

  it("shows nothing when dismissed while it ran", async () => {
    const store = makeStore();
    host.offer = { version: "1.2.0" };
    const running = store.getState().check(true);
    store.getState().dismiss();
    expect(await running).toBe(false);
    expect(store.getState()).toMatchObject({ status: "available", notice: false, dialog: false });
  });

  it("hides the notice of a dismissed version for 24 hours, not a newer one", async () => {
    const store = makeStore();
    host.offer = { version: "1.2.0" };
    await store.getState().check(true);
    store.getState().dismiss();
    expect(JSON.parse(stored.get(DISMISSED_KEY)!)).toEqual({ version: "1.2.0", until: NOW + 86_400_000 });
    expect(await store.getState().check(true)).toBe(false);
    host.offer = { version: "1.3.0" };
    expect(await store.getState().check(true)).toBe(true);
  });
});

describe("isUpdateDismissed", () => {
  it.each([
    ["the same version three hours ahead", JSON.stringify({ version: "1.2.0", until: NOW + 3 * 3600_000 }), true],
    ["an older version", JSON.stringify({ version: "1.1.0", until: NOW + 3600_000 }), false],
    ["a dismissal that ran out", JSON.stringify({ version: "1.2.0", until: NOW - 1 }), false],
    ["unreadable text", "{version", false],
    ["a until that is text", JSON.stringify({ version: "1.2.0", until: String(NOW + 3600_000) }), false],
    ["nothing stored", null, false],
  ])("%s: %s", (_name, text, dismissed) => {
    if (text !== null) stored.set(DISMISSED_KEY, text);
    expect(isUpdateDismissed("1.2.0", local, () => NOW)).toBe(dismissed);
  });

  it("is false when the storage cannot be read", () => {
    const broken = () => ({ getItem: () => { throw new Error("SecurityError"); } });
    expect(isUpdateDismissed("1.2.0", broken, () => NOW)).toBe(false);
  });
});

describe("installing", () => {
  it.each<{ name: string; events: DownloadEvent[]; progress: (number | null)[] }>([
    {
      name: "progress of a known size, halves upward",
      events: [
        { event: "Started", data: { contentLength: 200 } },
        { event: "Progress", data: { chunkLength: 49 } },
        { event: "Progress", data: { chunkLength: 2 } },
        { event: "Progress", data: { chunkLength: 149 } },
        { event: "Finished" },
      ],
      progress: [0, 25, 26, 100, 100],
    },
    {
      name: "no length: indeterminate",
      events: [{ event: "Started", data: {} }, { event: "Progress", data: { chunkLength: 10 } }, { event: "Finished" }],
      progress: [null, null, null],
    },
    {
      name: "a length of zero is no total",
      events: [{ event: "Started", data: { contentLength: 0 } }, { event: "Finished" }],
      progress: [null, null],
    },
    {
      name: "more bytes than announced stop at 100",
      events: [{ event: "Started", data: { contentLength: 10 } }, { event: "Progress", data: { chunkLength: 25 } }],
      progress: [0, 100],
    },
  ])("$name", async ({ events, progress }) => {
    const store = makeStore();
    host.offer = { version: "1.2.0" };
    await store.getState().check(true);
    host.downloadEvents = events;
    const seen: (number | null)[] = [];
    const stop = store.subscribe((state, before) => {
      if (state.progress !== before.progress || state.status === "downloading") seen.push(state.progress);
    });
    await store.getState().install();
    stop();
    // Each event sets the progress once; the set before it (status "downloading") starts at null.
    expect(seen.slice(1, 1 + events.length)).toEqual(progress);
    expect(store.getState()).toMatchObject({ status: "installed", update: null, dialog: true, notice: false });
  });

  it("downloads, flushes, installs and restarts in that order, then releases the update", async () => {
    const store = makeStore();
    host.offer = { version: "1.2.0" };
    await store.getState().check(true);
    const statuses: UpdateStatus[] = [];
    const stop = store.subscribe((state) => statuses.push(state.status));
    host.calls.length = 0;
    const before = flushes.length;
    await store.getState().install();
    stop();
    expect(host.names()).toEqual([
      "plugin:updater|download",
      "plugin:updater|install",
      "plugin:process|restart",
      "plugin:resources|close",
    ]);
    expect(host.calls[0].args).toMatchObject({ rid: 1, timeout: 120000 });
    expect(flushes.length - before).toBe(1);
    expect([...new Set(statuses)]).toEqual(["downloading", "installing", "installed"]);
  });

  it.each<{ name: string; fail: () => void; reached: string[]; restartFailed?: boolean }>([
    { name: "a failed download", fail: () => (host.failures.download = "the update package's signature does not verify"), reached: ["plugin:updater|download"] },
    { name: "a failed flush never installs", fail: () => (failFlush = true), reached: ["plugin:updater|download"] },
    { name: "a failed install", fail: () => (host.failures.install = "rename: Permission denied"), reached: ["plugin:updater|download", "plugin:updater|install"] },
    {
      name: "a failed restart after the install",
      fail: () => (host.failures.restart = "the program cannot be started"),
      reached: ["plugin:updater|download", "plugin:updater|install", "plugin:process|restart"],
      restartFailed: true,
    },
  ])("$name: error, and the update is released", async ({ fail, reached, restartFailed = false }) => {
    const store = makeStore();
    host.offer = { version: "1.2.0" };
    await store.getState().check(true);
    host.calls.length = 0;
    fail();
    await store.getState().install();
    expect(host.names()).toEqual([...reached, "plugin:resources|close"]);
    expect(store.getState()).toMatchObject({ status: "error", update: null, dialog: true, restartFailed });
  });

  it("refuses checks and dismissals while downloading, and an install while checking", async () => {
    const store = makeStore();
    host.offer = { version: "1.2.0" };
    await store.getState().check(true);
    host.holdDownload = true;
    const installing = store.getState().install();
    await vi.waitFor(() => expect(host.names()).toContain("plugin:updater|download"));
    expect(await store.getState().check(false)).toBe(false);
    store.getState().dismiss();
    expect(store.getState()).toMatchObject({ status: "downloading", dialog: true });
    host.holdDownload = false;
    host.releaseDownload();
    await installing;
    expect(host.names().filter((n) => n === "plugin:updater|check")).toHaveLength(1);

    host.offer = { version: "1.3.0" };
    await store.getState().check(false);
    host.calls.length = 0;
    const checking = store.getState().check(false);
    await store.getState().install();
    await checking;
    expect(host.names()).toEqual(["updater_configured", "plugin:updater|check", "plugin:resources|close"]);
    expect(store.getState().status).toBe("available");
  });

  it("a failed release is ignored, as is a failed dismissal write", async () => {
    const store = makeStore();
    host.offer = { version: "1.2.0" };
    await store.getState().check(true);
    host.failures.close = "resource id 1 is invalid";
    failWrites = true;
    await store.getState().install();
    expect(store.getState().status).toBe("installed");
    store.getState().dismiss();
    expect(store.getState().dialog).toBe(false);
  });
});

describe("an update that could not start and was rolled back", () => {
  it.each<{ name: string; note: string | null; configured?: boolean; asked: boolean; status: UpdateStatus; dialog: boolean }>([
    { name: "is shown in the dialog as the failure", note: "1.2.0", asked: true, status: "error", dialog: true },
    { name: "without a note leaves the flow idle", note: null, asked: true, status: "idle", dialog: false },
    { name: "is not asked for without an endpoint", note: "1.2.0", configured: false, asked: false, status: "idle", dialog: false },
  ])("$name", async ({ note, configured = true, asked, status, dialog }) => {
    const store = makeStore();
    host.failedUpdate = note;
    host.configured = configured;
    await store.getState().loadFailedUpdate();
    expect(host.names().includes("plugin:updater|take_failed_update")).toBe(asked);
    const state = store.getState();
    expect(state.status).toBe(status);
    expect(state.dialog).toBe(dialog);
    expect(state.failedVersion).toBe(status === "error" ? note : null);
  });

  it("names the version in the failure text, through silent checks, until the user checks again", async () => {
    const t = (key: TextKey, values?: TranslationValues) => translator.tIn("en", key, values);
    const store = makeStore();
    host.failedUpdate = "1.2.0";
    host.offer = { version: "1.2.0" };
    await store.getState().loadFailedUpdate();
    expect(await store.getState().check(true)).toBe(false);
    expect(host.names()).not.toContain("plugin:updater|check");
    expect(store.getState()).toMatchObject({ status: "error", failedVersion: "1.2.0", dialog: true, update: null });
    expect(failureText(t, store.getState())).toBe(
      "Version 1.2.0 could not start, so the update was undone and the previous version was put back.",
    );
    host.offer = { fail: "Could not resolve host" };
    await store.getState().check(false);
    expect(store.getState().failedVersion).toBeNull();
    expect(failureText(t, store.getState())).toBe(
      "The update could not be completed. Check your connection and try again.",
    );
  });

  it("is asked for once, and a failing host changes nothing", async () => {
    const store = makeStore();
    host.failures.takeFailedUpdate = "the data folder is unknown";
    await store.getState().loadFailedUpdate();
    host.failedUpdate = "1.2.0";
    await store.getState().loadFailedUpdate();
    expect(host.names().filter((n) => n === "plugin:updater|take_failed_update")).toHaveLength(1);
    expect(store.getState().status).toBe("idle");
  });

  it("does not overwrite a check that already runs", async () => {
    const store = makeStore();
    host.offer = { version: "1.3.0" };
    host.failedUpdate = "1.2.0";
    const checking = store.getState().check(false);
    await store.getState().loadFailedUpdate();
    await checking;
    expect(store.getState().status).toBe("available");
    expect(store.getState().failedVersion).toBeNull();
  });
});

it("shows the host's package version", async () => {
  const store = makeStore();
  await store.getState().loadVersion();
  expect(store.getState().version).toBe("1.0.0");
});
