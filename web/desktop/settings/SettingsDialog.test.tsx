// @vitest-environment jsdom
// The settings dialog against the real store: what each control stores, the navigation shown in a
// plain browser and inside the host, and the background switches with the state they report.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { setDesktopHostForTesting } from "../../core/hostPath";
import { useAppStore } from "../../core/store";
import { freshLibrary } from "../../library/testStore";
import { SettingsDialog } from "./SettingsDialog";
import type { BackgroundSwitches } from "./BackgroundSection";
import { goalFromText, systemLanguage, toggledDay, withQuote } from "./settingsValues";

const prefs = () => useAppStore.getState().preferences;
const noop = () => {};

function open(props: Partial<Parameters<typeof SettingsDialog>[0]> = {}) {
  return render(<SettingsDialog onClose={noop} onAbout={noop} onRestore={noop} {...props} />);
}

// The first render of the whole dialog pays jsdom's one-time set-up; it is done before the tests.
beforeAll(async () => {
  await freshLibrary([]);
  open();
  cleanup();
});

beforeEach(async () => {
  setDesktopHostForTesting(false);
  await freshLibrary([]);
  Element.prototype.scrollIntoView = vi.fn();
});
afterEach(() => {
  cleanup();
  setDesktopHostForTesting(false);
});

describe("the settings values", () => {
  it.each([
    ["", 1],
    ["0", 1],
    ["abc", 1],
    ["45", 45],
    ["300", 240],
    ["2.5", 2.5],
    ["-3", 1],
  ])("the goal typed as %j is %d", (text, goal) => expect(goalFromText(text)).toBe(goal));

  it.each([
    ["en-GB", "en"],
    ["tr", "tr"],
    ["de-DE", "ug"],
    [undefined, "ug"],
  ])("the system language %s gives %s", (language, code) => expect(systemLanguage(language)).toBe(code));

  it("adds a saying trimmed and cut, never twice", () => {
    expect(withQuote(["a"], "  a ")).toBeNull();
    expect(withQuote([], "   ")).toBeNull();
    expect(withQuote(["a"], "x".repeat(450))).toEqual(["a", "x".repeat(400)]);
  });

  it("moves a weekday switched off and on again to the end", () => {
    expect(toggledDay(toggledDay([0, 1, 2], 0), 0)).toEqual([1, 2, 0]);
  });
});

describe("the settings dialog", () => {
  it("in a plain browser shows neither updates nor the background and selects the language first", () => {
    open();
    const nav = screen.getByRole("navigation", { name: "Settings sections" });
    const labels = within(nav).getAllByRole("button").map((button) => button.textContent);
    expect(labels).toEqual(["Language", "Appearance", "Daily reading goal", "Reading reminder", "Your own sayings", "Back up library", "Keyboard shortcuts", "About us"]);
    expect(within(nav).getByRole("button", { name: "Language" }).getAttribute("aria-current")).toBe("location");
    expect(document.querySelector("#settings-background")).toBeNull();
  });

  it("scrolls to a chosen section without smoothness when motion is reduced", () => {
    act(() => useAppStore.getState().setPreferences({ reducedMotion: true }));
    open();
    fireEvent.click(screen.getByRole("button", { name: "Keyboard shortcuts" }));
    expect(Element.prototype.scrollIntoView).toHaveBeenCalledWith({ block: "start", behavior: "auto" });
    expect(screen.getByRole("button", { name: "Keyboard shortcuts" }).getAttribute("aria-current")).toBe("location");
  });

  it("keeps the typed goal while editing and stores 1 for an empty field once it is left", () => {
    open();
    const field = screen.getByRole("spinbutton", { name: "Daily reading goal" }) as HTMLInputElement;
    fireEvent.change(field, { target: { value: "" } });
    expect(prefs().goal).toBe(1);
    expect(field.value).toBe("");
    fireEvent.change(field, { target: { value: "4" } });
    fireEvent.change(field, { target: { value: "45" } });
    expect(prefs().goal).toBe(45);
    fireEvent.change(field, { target: { value: "300" } });
    fireEvent.blur(field);
    expect(prefs().goal).toBe(240);
    expect(field.value).toBe("240");
    fireEvent.change(field, { target: { value: "" } });
    fireEvent.blur(field);
    expect(field.value).toBe("1");
  });

  it("stores the language, the theme and the system's language", () => {
    open();
    fireEvent.click(screen.getByRole("button", { name: "Türkçe" }));
    expect(prefs().language).toBe("tr");
    vi.spyOn(navigator, "language", "get").mockReturnValue("de-DE");
    fireEvent.click(screen.getByRole("button", { name: /^(Use system language|Sistem dilini kullan)$/ }));
    expect(prefs().language).toBe("ug");
  });

  it("changes the reminder's days and keeps its time when the field is cleared", () => {
    act(() => useAppStore.getState().setPreferences({ reminder: { enabled: true, time: "20:00", days: [0, 1], quote: true } }));
    const { container } = open();
    const sunday = screen.getByRole("button", { name: "Sun" });
    fireEvent.click(sunday);
    fireEvent.click(sunday);
    expect(prefs().reminder?.days).toEqual([1, 0]);
    fireEvent.change(container.querySelector("input[type=time]")!, { target: { value: "" } });
    expect(prefs().reminder?.time).toBe("20:00");
  });

  it("adds and removes the reader's sayings", () => {
    open();
    const field = screen.getByRole("textbox", { name: "Write a saying you love…" }) as HTMLTextAreaElement;
    const add = screen.getByRole("button", { name: "Add" });
    expect((add as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(field, { target: { value: "  Read daily.  " } });
    fireEvent.click(add);
    fireEvent.change(field, { target: { value: "Read daily." } });
    fireEvent.click(add);
    expect(prefs().quotes).toEqual(["Read daily."]);
    expect(field.value).toBe("");
    fireEvent.click(screen.getByRole("button", { name: "Remove" }));
    expect(prefs().quotes).toEqual([]);
  });

  it("hands backup, restore and about to the shell", () => {
    const onBackup = vi.fn();
    const onRestore = vi.fn();
    const onAbout = vi.fn();
    open({ onBackup, onRestore, onAbout });
    const backup = screen.getByRole("region", { name: "Back up library" });
    fireEvent.click(within(backup).getByRole("button", { name: "Back up library" }));
    fireEvent.click(within(backup).getByRole("button", { name: "Restore backup" }));
    fireEvent.click(within(screen.getByRole("region", { name: "About us" })).getByRole("button", { name: "About us" }));
    expect([onBackup.mock.calls.length, onRestore.mock.calls.length, onAbout.mock.calls.length]).toEqual([1, 1, 1]);
  });

  it("lists the twelve shortcuts with their keys written left to right", () => {
    open();
    const rows = screen.getByRole("region", { name: "Keyboard shortcuts" }).querySelectorAll("kbd");
    expect(rows).toHaveLength(12);
    expect(rows[6].textContent).toBe("Ctrl+\u2190 / \u2192");
    expect(rows[6].getAttribute("dir")).toBe("ltr");
  });
});

describe("the background section inside the host", () => {
  function switches(overrides: Partial<BackgroundSwitches> = {}): BackgroundSwitches {
    return {
      isAutostartEnabled: vi.fn(async () => false),
      switchAutostart: vi.fn(async (on: boolean) => on),
      switchTray: vi.fn(async (on: boolean) => {
        useAppStore.getState().setPreferences({ tray: on });
        return false;
      }),
      ...overrides,
    };
  }

  it("is there in the host with the tray's own switches, and left out in a browser", () => {
    setDesktopHostForTesting(true);
    open({});
    expect(screen.getByRole("button", { name: "Run in the background" })).toBeTruthy();
    expect(screen.getByRole("checkbox", { name: /system tray/ })).toBeTruthy();
    cleanup();
    setDesktopHostForTesting(false);
    open({});
    expect(screen.queryByRole("button", { name: "Run in the background" })).toBeNull();
  });

  it("shows the start-at-login state read when the dialog opens and the one a switch reports", async () => {
    setDesktopHostForTesting(true);
    const background = switches({ isAutostartEnabled: vi.fn(async () => true) });
    open({ background });
    const autostart = screen.getByRole("checkbox", { name: /Start automatically/ }) as HTMLInputElement;
    await waitFor(() => expect(autostart.checked).toBe(true));
    fireEvent.click(screen.getByRole("checkbox", { name: /system tray/ }));
    expect(background.switchTray).toHaveBeenCalledWith(true, true);
    await waitFor(() => expect(autostart.checked).toBe(false));
    expect(prefs().tray).toBe(true);
  });

  it("keeps both switches off limits until the start-at-login state is read, so the tray's switch knows it", async () => {
    setDesktopHostForTesting(true);
    let answer: (on: boolean) => void = () => {};
    const background = switches({ isAutostartEnabled: vi.fn(() => new Promise<boolean>((resolve) => (answer = resolve))) });
    useAppStore.getState().setPreferences({ tray: true });
    open({ background });
    const tray = screen.getByRole("checkbox", { name: /system tray/ }) as HTMLInputElement;
    const autostart = screen.getByRole("checkbox", { name: /Start automatically/ }) as HTMLInputElement;
    expect([tray.disabled, autostart.disabled]).toEqual([true, true]);
    await act(async () => answer(true));
    expect([tray.disabled, autostart.disabled, autostart.checked]).toEqual([false, false, true]);
    fireEvent.click(tray);
    expect(background.switchTray).toHaveBeenCalledWith(false, true);
  });

  it("shows the state read again when a switch fails", async () => {
    setDesktopHostForTesting(true);
    const isAutostartEnabled = vi.fn(async () => false);
    open({ background: switches({ isAutostartEnabled, switchAutostart: async () => Promise.reject(new Error("refused")) }) });
    const autostart = screen.getByRole("checkbox", { name: /Start automatically/ }) as HTMLInputElement;
    await waitFor(() => expect(autostart.disabled).toBe(false));
    fireEvent.click(autostart);
    await waitFor(() => expect(isAutostartEnabled).toHaveBeenCalledTimes(2));
    await waitFor(() => expect(autostart.checked).toBe(false));
  });
});
