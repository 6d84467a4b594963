// @vitest-environment jsdom
// The habits parts inside the shell: the header and the status bar open the statistics, a new
// achievement shows the banner whose button opens them, the status bar and welcome counters use
// the habits figures, and the year summary opens the designer only when it exists.
import "fake-indexeddb/auto";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { dayKey } from "../core/ids";
import { translator } from "../core/i18n/i18n";
import { defaultPreferences, defaultProgress, makeBook, type Design, type Stats } from "../core/records";
import { App } from "../core/shell/App";
import type { DesignerDialogProps, ShellSlots } from "../core/shell/slots";
import { useAppStore } from "../core/store";
import { CelebrationBanner } from "./achievements/CelebrationBanner";
import { watchAchievements } from "./achievements/watchAchievements";
import { habitsSlot } from "./habitsSlot";
import { addDays } from "./stats/calendar";
import { StatisticsDialog } from "./statistics/StatisticsDialog";

const initial = useAppStore.getState();
const habitSlots: ShellSlots = { habits: habitsSlot, StatisticsDialog, CelebrationBanner, watchAchievements };
// Role queries walk the whole tree, slow with the activity map's 371 cells; these look up directly.
const button = (name: string) =>
  [...document.querySelectorAll("button")].find((b) => (b.getAttribute("aria-label") ?? b.textContent) === name) ?? null;
const statisticsOpen = () => document.querySelector("dialog .modal-heading h2")?.textContent === "Reading activity";

/** Reading days ending yesterday; today not yet read. */
const daysUntilYesterday = (count: number): Stats =>
  Object.fromEntries(Array.from({ length: count }, (_, i) => [dayKey(addDays(new Date(), -1 - i)), { seconds: 120, pages: [] }]));

function seed(fields: Partial<typeof initial>, ready = true) {
  useAppStore.setState({
    ...initial,
    ready,
    initialize: async () => {},
    ...fields,
    preferences: { ...defaultPreferences, language: "en", ...fields.preferences },
  });
}

beforeEach(async () => {
  await translator.changeLanguage("en");
});

afterEach(async () => {
  cleanup();
  await useAppStore.getState().flush();
  await translator.changeLanguage("ug");
});

describe("the statistics in the shell", () => {
  it.each([
    ["the header's button", () => button("Reading activity")!],
    ["the status bar's goal button", () => document.querySelector<HTMLElement>(".status-goal")!],
  ])("opens from %s and closes again", (_name, opener) => {
    seed({});
    render(<App slots={habitSlots} />);
    fireEvent.click(opener());
    expect(statisticsOpen()).toBe(true);
    fireEvent.click(button("Close")!);
    expect(statisticsOpen()).toBe(false);
  });

  it("shows the streak in the status bar and on the welcome screen, and the time left of the active book", () => {
    const active = { ...makeBook({ title: "K", hash: "e".repeat(64), size: 1, pageCount: 11 }), progress: { ...defaultProgress, page: 6 } };
    const pages = Array.from({ length: 3 }, (_, i) => `${active.id}:${i + 1}`);
    const stats = { ...daysUntilYesterday(3), [dayKey(addDays(new Date(), -1))]: { seconds: 1800, pages, books: { [active.id]: 1800 } } };
    seed({ stats });
    render(<App slots={habitSlots} />);
    expect(document.querySelector(".welcome-counters .streak-active")!.textContent).toContain("3 days");
    expect(document.querySelector(".status-streak")!.textContent).toBe("3");
    act(() => useAppStore.setState({ books: [active], activeId: active.id }));
    // 600 s a page, 5 pages left.
    expect(document.querySelector(".time-left")!.textContent).toBe("50 min left");
  });

  it("celebrates a new achievement with a banner whose button opens the statistics", async () => {
    seed({ preferences: { ...defaultPreferences, earned: [] }, stats: daysUntilYesterday(6) }, false);
    render(<App slots={habitSlots} />);
    expect(document.querySelector(".celebration-banner")).toBeNull();
    act(() => useAppStore.setState({ ready: true }));
    expect(screen.queryByText("Congratulations! 🎉")).toBeNull();
    // Today's first page visit makes the seventh day in a row.
    act(() => useAppStore.getState().visit("b", 1));
    expect(screen.getByText("You earned “One week strong”.")).toBeTruthy();
    expect(useAppStore.getState().preferences.earned).toEqual(["streak7"]);
    expect(document.querySelector(".celebration-banner")!.getAttribute("role")).toBe("status");
    fireEvent.click(button("See achievements")!);
    expect(screen.queryByText("Congratulations! 🎉")).toBeNull();
    expect(statisticsOpen()).toBe(true);
  });

  it.each([
    ["with the designer's year summary, the button opens the designer on it", true, true],
    ["without the year summary there is no button", false, false],
  ])("%s", (_name, withSummary, shown) => {
    // Only the id matters to the shell; the designer makes real designs.
    const summary = { id: "summary-1" } as Design;
    const opened: Design[] = [];
    const DesignerDialog = ({ initial: design }: DesignerDialogProps) => {
      opened.push(design);
      return <p>designer {design.id}</p>;
    };
    seed({});
    render(
      <App
        slots={{
          ...habitSlots,
          DesignerDialog,
          designs: { makeDesign: () => ({ id: "quote" }) as Design, ...(withSummary ? { yearSummaryDesign: () => summary } : {}) },
        }}
      />,
    );
    fireEvent.click(button("Reading activity")!);
    const summaryButton = button("Make a year-in-review image");
    expect(summaryButton !== null).toBe(shown);
    if (!summaryButton) return;
    fireEvent.click(summaryButton);
    expect(statisticsOpen()).toBe(false);
    expect(screen.getByText("designer summary-1")).toBeTruthy();
    expect(opened.at(-1)).toBe(summary);
  });
});
