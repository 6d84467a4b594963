// @vitest-environment jsdom
// The statistics dialog on the real store: the yearly goal field stores the settled number, the year
// challenge's line, the summary button, the books being read with their estimates, and figures that
// follow the store while the dialog is open. Elements are found directly rather than by role: role
// queries walk the activity map's 371 cells.
import "fake-indexeddb/auto";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dayKey } from "../../core/ids";
import { translator } from "../../core/i18n/i18n";
import { defaultPreferences, defaultProgress, makeBook, type Book, type Preferences, type Stats } from "../../core/records";
import { useAppStore } from "../../core/store";
import { watchAchievements } from "../achievements/watchAchievements";
import { yearGoalPause } from "./Goals";
import { StatisticsDialog } from "./StatisticsDialog";

const now = new Date(2025, 6, 1, 12, 0);
const initial = useAppStore.getState();

function book(title: string, fields: Partial<Book> = {}): Book {
  return { ...makeBook({ title, hash: title.padEnd(64, "0"), size: 1, pageCount: 101 }), ...fields };
}

function seed({ books = [], stats = {}, preferences = {} }: { books?: Book[]; stats?: Stats; preferences?: Partial<Preferences> }) {
  useAppStore.setState({
    ...initial,
    ready: true,
    books,
    stats,
    activeId: null,
    preferences: { ...defaultPreferences, language: "en", ...preferences },
  });
}

const finished = (n: number) =>
  Array.from({ length: n }, (_, i) => book(`done ${i}`, { status: "finished", finishedAt: new Date(2025, 1, 1 + i).toISOString() }));

beforeEach(async () => {
  await translator.changeLanguage("en");
});

afterEach(async () => {
  cleanup();
  await useAppStore.getState().flush();
  await translator.changeLanguage("ug");
});

describe("the yearly goal field", () => {
  it.each([
    ["2.6", 3],
    ["-4", 0],
    ["5000", 1000],
    ["", 0],
  ])("typing %j stores %i once the field is left, keeping the typed text until then", (typed, stored) => {
    seed({ preferences: { yearGoal: 7 } });
    render(<StatisticsDialog onClose={() => {}} now={now} />);
    const field = screen.getByLabelText<HTMLInputElement>("Yearly goal (books)");
    expect(field.value).toBe("7");
    fireEvent.change(field, { target: { value: typed } });
    expect(useAppStore.getState().preferences.yearGoal).toBe(7);
    expect(field.value).toBe(typed);
    fireEvent.blur(field);
    expect(useAppStore.getState().preferences.yearGoal).toBe(stored);
    expect(field.value).toBe(String(stored));
  });

  it("judges the year's challenge on the settled goal: typing 12 with 3 books finished celebrates nothing", () => {
    vi.useFakeTimers();
    try {
      seed({ books: finished(3), preferences: { earned: ["firstBook"] } });
      const celebrated: string[] = [];
      const stop = watchAchievements(useAppStore, (achievement) => celebrated.push(achievement.id), () => now);
      render(<StatisticsDialog onClose={() => {}} now={now} />);
      const field = screen.getByLabelText<HTMLInputElement>("Yearly goal (books)");
      fireEvent.change(field, { target: { value: "1" } });
      act(() => vi.advanceTimersByTime(yearGoalPause - 100));
      fireEvent.change(field, { target: { value: "12" } });
      expect(useAppStore.getState().preferences.yearGoal).toBeUndefined();
      act(() => vi.advanceTimersByTime(yearGoalPause));
      expect(useAppStore.getState().preferences.yearGoal).toBe(12);
      expect(celebrated).toEqual([]);
      // Enter settles at once; a goal met is celebrated then.
      fireEvent.change(field, { target: { value: "3" } });
      fireEvent.keyDown(field, { key: "Enter" });
      expect(useAppStore.getState().preferences.yearGoal).toBe(3);
      expect(celebrated).toEqual(["yearGoal:2025"]);
      stop();
    } finally {
      vi.useRealTimers();
    }
  });

  it("keeps a number still waiting when the dialog closes", () => {
    seed({ preferences: { yearGoal: 7 } });
    const { unmount } = render(<StatisticsDialog onClose={() => {}} now={now} />);
    fireEvent.change(screen.getByLabelText("Yearly goal (books)"), { target: { value: "9" } });
    unmount();
    expect(useAppStore.getState().preferences.yearGoal).toBe(9);
  });

  it("shows 0 and the hint while no goal is set, and the progress line once one is", () => {
    seed({ books: finished(3) });
    render(<StatisticsDialog onClose={() => {}} now={now} />);
    expect(screen.getByLabelText<HTMLInputElement>("Yearly goal (books)").value).toBe("0");
    expect(screen.getByText("How many books this year? Enter a number to start; 0 turns it off.")).toBeTruthy();
    expect(document.querySelector(".year-challenge h3")!.textContent).toBe("2025 reading challenge");
    fireEvent.change(screen.getByLabelText("Yearly goal (books)"), { target: { value: "12" } });
    fireEvent.blur(screen.getByLabelText("Yearly goal (books)"));
    expect(screen.getByText("3 / 12 books", { exact: false }).textContent).toBe("3 / 12 books · Behind schedule by 2");
    fireEvent.change(screen.getByLabelText("Yearly goal (books)"), { target: { value: "2" } });
    fireEvent.blur(screen.getByLabelText("Yearly goal (books)"));
    expect(screen.getByText("3 / 2 books", { exact: false }).textContent).toBe("3 / 2 books · Goal reached!");
  });
});

describe("the summary button", () => {
  it.each([
    ["shown and calling onSummary when the shell gives it", true],
    ["absent without it", false],
  ])("%s", (_name, given) => {
    seed({});
    const onSummary = vi.fn();
    render(<StatisticsDialog onClose={() => {}} onSummary={given ? onSummary : undefined} now={now} />);
    const button = screen.queryByText("Make a year-in-review image");
    expect(button !== null).toBe(given);
    if (button) fireEvent.click(button);
    expect(onSummary).toHaveBeenCalledTimes(given ? 1 : 0);
  });
});

describe("figures", () => {
  it("lists the books being read with their progress and estimates", () => {
    const pages = (id: string) => Array.from({ length: 4 }, (_, i) => `${id}:${i + 1}`);
    const a = book("Tez", { status: "reading", lastOpenedAt: "2025-06-30T10:00:00.000Z", progress: { ...defaultProgress, page: 51 } });
    const b = book("Yeni", { status: "reading", lastOpenedAt: "2025-06-29T10:00:00.000Z" });
    // Four visits of a in 240 s: 60 s a page, 50 pages left. The map has only a's visits, so b takes the same rate.
    const stats: Stats = { "2025-06-30": { seconds: 240, pages: pages(a.id), books: { [a.id]: 240 } } };
    seed({ books: [b, a], stats });
    render(<StatisticsDialog onClose={() => {}} now={now} />);
    const items = [...document.querySelectorAll(".reading-books li")];
    expect(screen.getByText("Reading", { selector: "h3" }).nextElementSibling!.classList.contains("reading-books")).toBe(true);
    expect(items.map((item) => item.textContent)).toEqual(["Tez50% · 50 min left", "Yeni0% · 1 h 40 min left"]);

    act(() => useAppStore.setState({ stats: {} }));
    expect(screen.getAllByText("% · Time estimate after a few more pages", { exact: false })).toHaveLength(2);
  });

  it("follows a reading tick while open", () => {
    seed({ stats: { [dayKey(now)]: { seconds: 595, pages: ["x:1"] } } });
    render(<StatisticsDialog onClose={() => {}} now={now} />);
    const minutesTile = () => screen.getByText("minutes", { selector: ".stat-tile span" }).parentElement!.textContent;
    expect(minutesTile()).toBe("9minutes");
    expect(screen.getByText("9 / 30 minutes")).toBeTruthy();
    act(() => useAppStore.setState({ stats: { [dayKey(now)]: { seconds: 600, pages: ["x:1"] } } }));
    expect(minutesTile()).toBe("10minutes");
    expect(screen.getByText("10 / 30 minutes")).toBeTruthy();
    expect(document.querySelector(".heatmap-grid")!.getAttribute("aria-label")).toBe("Reading activity over the last year, 10 minutes in total");
  });
});
