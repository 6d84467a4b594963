// @vitest-environment jsdom
// The reminder in the shell: a due reminder shows the banner in the corner stack at start; "In 10
// minutes" snoozes and closes it; close only closes; "Start reading" opens the book read last and
// leaves focus mode, or the file chooser for an empty library; the settings' test button fires it
// and leaves the settings open.
import "fake-indexeddb/auto";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { translator } from "../../core/i18n/i18n";
import { dayKey } from "../../core/ids";
import { makeBook, type Book } from "../../core/records";
import { App } from "../../core/shell/App";
import type { SettingsDialogProps, ShellSlots } from "../../core/shell/slots";
import { setLanguageSwitcher, useAppStore } from "../../core/store";
import { remindersSlot } from ".";
import { LAST_FIRED_KEY, SNOOZE_UNTIL_KEY } from "./reminderSchedule";
import { defaultReminder } from "./reminderSettings";

const initialState = useAppStore.getState();
const book = (extra: Partial<Book>) => ({ ...makeBook({ title: "Kitab", hash: "a".repeat(64), size: 1, pageCount: 3 }), ...extra });

function TestSettings({ onTestReminder }: SettingsDialogProps) {
  return (
    <button type="button" onClick={onTestReminder}>
      try the reminder
    </button>
  );
}

const slots: ShellSlots = { reminders: remindersSlot, SettingsDialog: TestSettings };

function seed(books: Book[], enabled = true) {
  useAppStore.setState({
    ...initialState,
    ready: true,
    initialize: async () => {},
    books,
    preferences: { ...initialState.preferences, language: "en", reminder: { ...defaultReminder, enabled, time: "00:00" } },
  });
}

beforeEach(async () => {
  setLanguageSwitcher((language) => translator.changeLanguage(language));
  localStorage.clear();
  await translator.changeLanguage("en");
});

afterEach(async () => {
  cleanup();
  vi.restoreAllMocks();
  await translator.changeLanguage("ug");
});

const banner = () => screen.queryByRole("alert");

describe("ReminderBanner in the shell", () => {
  it("shows a due reminder at start, inside the corner stack, left to right in English", () => {
    seed([]);
    render(<App slots={slots} />);
    const shown = banner();
    expect(shown?.closest(".corner-stack")).toBeTruthy();
    expect(shown?.getAttribute("dir")).toBe("ltr");
    expect(shown?.textContent).toContain("Time to read 📖");
    expect(shown?.textContent).toContain("Let's start today's 30-minute reading goal.");
    expect(localStorage.getItem(LAST_FIRED_KEY)).not.toBeNull();
  });

  it("snoozes for ten minutes and closes", () => {
    seed([]);
    render(<App slots={slots} />);
    const before = Date.now();
    fireEvent.click(screen.getByRole("button", { name: "In 10 minutes" }));
    expect(banner()).toBeNull();
    const until = Number(localStorage.getItem(SNOOZE_UNTIL_KEY));
    expect(until - before).toBeGreaterThanOrEqual(600_000);
    expect(until - Date.now()).toBeLessThanOrEqual(600_000);
  });

  it("closes without a snooze", () => {
    seed([]);
    render(<App slots={slots} />);
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(banner()).toBeNull();
    expect(localStorage.getItem(SNOOZE_UNTIL_KEY)).toBeNull();
  });

  it.each([
    ["the book read last", [book({ lastOpenedAt: "2026-01-01T00:00:00.000Z" }), book({ lastOpenedAt: "2026-02-01T00:00:00.000Z" }),
      book({ lastOpenedAt: "" })], 1],
    ["the first book when none was opened", [book({}), book({})], 0],
  ])("starts reading %s", (_name, books, index) => {
    seed(books);
    render(<App slots={slots} />);
    fireEvent.click(screen.getByRole("button", { name: "Start reading" }));
    expect(banner()).toBeNull();
    expect(useAppStore.getState().activeId).toBe(books[index].id);
  });

  it("opens the file chooser when the library is empty", () => {
    seed([]);
    render(<App slots={slots} />);
    const click = vi.spyOn(HTMLInputElement.prototype, "click").mockImplementation(() => {});
    fireEvent.click(screen.getByRole("button", { name: "Start reading" }));
    expect(click).toHaveBeenCalledTimes(1);
    expect(useAppStore.getState().activeId).toBeNull();
  });

  it("checks again at once when the language changes", async () => {
    seed([]);
    localStorage.setItem(LAST_FIRED_KEY, dayKey(new Date()));
    render(<App slots={slots} />);
    expect(banner()).toBeNull();
    localStorage.removeItem(LAST_FIRED_KEY);
    await act(async () => useAppStore.getState().setPreferences({ language: "tr" }));
    expect(banner()?.getAttribute("dir")).toBe("ltr");
    expect(banner()?.textContent).toContain("Okuma zamanı 📖");
  });

  it.each([
    ["en", "Time to read 📖", "ltr", "Let's start"],
    ["tr", "Okuma zamanı 📖", "ltr", "Bugünkü"],
  ] as const)(
    "a reminder due at start-up in %s is worded so before the translator and the page have switched",
    async (language, title, dir, body) => {
      const shown: { title: string; options: NotificationOptions }[] = [];
      class FakeNotification {
        static permission = "granted";
        onclick: (() => void) | null = null;
        constructor(title: string, options: NotificationOptions) {
          shown.push({ title, options });
        }
        close() {}
      }
      vi.stubGlobal("Notification", FakeNotification);
      try {
        await translator.changeLanguage("ug");
        seed([]);
        useAppStore.setState({ preferences: { ...useAppStore.getState().preferences, language } });
        render(<App slots={slots} />);
        expect(banner()?.textContent).toContain(title);
        expect(banner()?.getAttribute("dir")).toBe(dir);
        await vi.waitFor(() => expect(shown).toHaveLength(1));
        expect(shown[0].title).toBe(title);
        expect(shown[0].options).toMatchObject({ dir, lang: language });
        expect(shown[0].options.body).toContain(body);
      } finally {
        vi.unstubAllGlobals();
      }
    },
  );

  it("the settings' test button fires the reminder even when it is off, and the settings stay open", () => {
    seed([], false);
    render(<App slots={slots} />);
    expect(banner()).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Settings" }));
    fireEvent.click(screen.getByRole("button", { name: "try the reminder" }));
    expect(screen.queryByRole("button", { name: "try the reminder" })).not.toBeNull();
    expect(banner()?.textContent).toContain("Time to read 📖");
  });
});
