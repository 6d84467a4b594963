// @vitest-environment jsdom
// The notice card and the update dialog inside the desktop host: "updates:open" opens the dialog
// (checking first when nothing is known), the dialog's states and buttons, dismissals, the host's
// package version in the version row, and the desktop notification of a silent find while the
// window is out of sight.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { createFakeUpdateHost } from "./testing/fakeUpdateHost";

const host = createFakeUpdateHost();
window.__VAREK__ = host;

const { i18n } = await import("../../core/i18n/i18n");
const { UpdatePrompt, startUpdatePrompt } = await import("./UpdatePrompt");
const { useUpdateStore, DISMISSED_KEY } = await import("./updateStore");
const initial = useUpdateStore.getState();

beforeAll(async () => {
  await i18n.changeLanguage("en");
});
afterAll(() => {
  delete window.__VAREK__;
});
beforeEach(() => {
  useUpdateStore.setState({ ...initial, version: "1.0.0" }, true);
  host.calls.length = 0;
  host.offer = { version: "1.2.0" };
  host.downloadEvents = [];
  host.holdDownload = false;
  localStorage.clear();
});
afterEach(cleanup);

async function renderPrompt() {
  render(<UpdatePrompt ready />);
  await waitFor(() => expect(host.listening("updates:open")).toBe(true));
}

const dialog = () => screen.getByRole("dialog", { name: "App updates" });

describe("updates:open", () => {
  it("with nothing known checks and opens the dialog with both versions", async () => {
    await renderPrompt();
    await act(async () => host.emit("updates:open"));
    await waitFor(() => dialog());
    expect(within(dialog()).getByRole("heading", { name: "A new version is ready" })).toBeTruthy();
    const versions = dialog().querySelector(".update-versions")!.textContent;
    expect(versions).toBe("Current version 1.0.0New version 1.2.0");
    expect(screen.queryByRole("status", { name: "A new version is ready" })).toBeNull();
  });

  it("with an update held opens the dialog without a new check", async () => {
    await renderPrompt();
    await act(async () => void (await useUpdateStore.getState().check(true)));
    host.calls.length = 0;
    await act(async () => host.emit("updates:open"));
    expect(dialog()).toBeTruthy();
    expect(host.names()).not.toContain("plugin:updater|check");
  });

  it("during a silent check shares it and opens the dialog on what it finds, not the notice", async () => {
    await renderPrompt();
    host.calls.length = 0;
    await act(async () => {
      const silent = useUpdateStore.getState().check(true);
      host.emit("updates:open");
      await silent;
    });
    await waitFor(() => dialog());
    expect(screen.queryByRole("status", { name: "A new version is ready" })).toBeNull();
    expect(host.names().filter((name) => name === "plugin:updater|check")).toHaveLength(1);
  });

  it("is not listened to before the store is ready, and no longer once the prompt is gone", async () => {
    const { rerender, unmount } = render(<UpdatePrompt ready={false} />);
    await act(async () => {});
    expect(host.listening("updates:open")).toBe(false);
    expect(host.calls).toEqual([]);
    rerender(<UpdatePrompt ready />);
    await waitFor(() => expect(host.listening("updates:open")).toBe(true));
    unmount();
    expect(host.listening("updates:open")).toBe(false);
  });
});

describe("the notice card", () => {
  it.each([
    ["Later", () => screen.getByRole("button", { name: "Later" })],
    ["its close button", () => within(screen.getByRole("status", { name: "A new version is ready" })).getByRole("button", { name: "Close" })],
  ])("%s dismisses the version for 24 hours", async (_name, button) => {
    await renderPrompt();
    await act(async () => void (await useUpdateStore.getState().check(true)));
    const notice = screen.getByRole("status", { name: "A new version is ready" });
    expect(notice.textContent).toContain("1.2.0");
    expect(notice.textContent).toContain("A new version of Varek is ready. Would you like to update now?");
    fireEvent.click(button());
    expect(screen.queryByRole("status", { name: "A new version is ready" })).toBeNull();
    expect(JSON.parse(localStorage.getItem(DISMISSED_KEY)!).version).toBe("1.2.0");
  });

  it("Update now opens the dialog on the download", async () => {
    await renderPrompt();
    await act(async () => void (await useUpdateStore.getState().check(true)));
    host.holdDownload = true;
    fireEvent.click(screen.getByRole("button", { name: "Update now" }));
    await waitFor(() => expect(within(dialog()).getByRole("heading", { name: "Downloading update…" })).toBeTruthy());
    expect(screen.queryByRole("status", { name: "A new version is ready" })).toBeNull();
    host.releaseDownload();
    await waitFor(() => expect(useUpdateStore.getState().status).toBe("installed"));
  });
});

describe("the update dialog", () => {
  async function openAt(status: "downloading" | "error" | "installed" | "available", progress: number | null = null) {
    await renderPrompt();
    await act(async () => void (await useUpdateStore.getState().check(false)));
    act(() => useUpdateStore.setState({ status, progress }));
    return dialog();
  }

  it("cannot be closed while downloading and offers no buttons", async () => {
    const shown = await openAt("downloading");
    expect(within(shown).getByRole("button", { name: "Close" }).hasAttribute("disabled")).toBe(true);
    shown.dispatchEvent(new Event("cancel", { cancelable: true }));
    expect(useUpdateStore.getState().dialog).toBe(true);
    expect(within(shown).queryByRole("button", { name: "Later" })).toBeNull();
    expect(shown.textContent).toContain("Keep the app open until the update finishes.");
  });

  it.each([
    ["no total: an indeterminate bar and no percentage", null, null, ""],
    ["a total: the percentage", 42, "42", "42%"],
  ])("%s", async (_name, progress, value, text) => {
    const shown = await openAt("downloading", progress);
    const bar = within(shown).getByRole("progressbar", { name: "Downloading update…" });
    expect(bar.getAttribute("value")).toBe(value);
    expect(shown.querySelector(".update-progress-text .numeric")!.textContent).toBe(text);
  });

  it("failed: Try again checks again, explicitly", async () => {
    const shown = await openAt("error");
    expect(within(shown).getByRole("heading", { name: /could not be completed/ })).toBeTruthy();
    host.calls.length = 0;
    host.offer = null;
    fireEvent.click(within(shown).getByRole("button", { name: "Try again" }));
    await waitFor(() => expect(useUpdateStore.getState().status).toBe("current"));
    expect(host.names()).toContain("plugin:updater|check");
  });

  it("rolled back: names the version that could not start, and Later closes it", async () => {
    await renderPrompt();
    act(() => useUpdateStore.setState({ status: "error", failedVersion: "1.2.0", dialog: true }));
    const heading = within(dialog()).getByRole("heading", { name: /^Version 1\.2\.0 could not start/ });
    expect(heading.textContent).toContain("the previous version was put back");
    fireEvent.click(within(dialog()).getByRole("button", { name: "Later" }));
    expect(useUpdateStore.getState().dialog).toBe(false);
  });

  it("installed: one Close button, which dismisses", async () => {
    const shown = await openAt("installed");
    const buttons = within(shown).getAllByRole("button").map((b) => b.textContent || b.getAttribute("aria-label"));
    expect(buttons).toEqual(["Close", "Close"]);
    fireEvent.click(within(shown).getAllByRole("button", { name: "Close" })[1]);
    expect(useUpdateStore.getState().dialog).toBe(false);
  });

  it("Escape while it offers the update is a dismissal", async () => {
    const shown = await openAt("available");
    shown.dispatchEvent(new Event("cancel", { cancelable: true }));
    expect(useUpdateStore.getState().dialog).toBe(false);
    expect(JSON.parse(localStorage.getItem(DISMISSED_KEY)!).version).toBe("1.2.0");
  });
});

describe("a silent find", () => {
  it.each([
    ["hidden window: notified", true, 1],
    ["window in sight: not notified", false, 0],
  ])("%s", async (_name, hidden, count) => {
    vi.useFakeTimers();
    Object.defineProperty(document, "hidden", { value: hidden, configurable: true });
    const focus = vi.spyOn(document, "hasFocus").mockReturnValue(!hidden);
    const announce = vi.fn(async () => true);
    const stop = startUpdatePrompt(announce);
    await vi.advanceTimersByTimeAsync(10_000);
    stop();
    focus.mockRestore();
    vi.useRealTimers();
    expect(announce).toHaveBeenCalledTimes(count);
    if (count) {
      expect(announce).toHaveBeenCalledWith(
        "A new version is ready",
        "Version 1.2.0 is available.\nA new version of Varek is ready. Would you like to update now?",
        "varek-update",
      );
    }
  });
});
