// @vitest-environment jsdom
// The word book's dialogs with the real store: adding a word from a selection, the list with its
// search, meter, removal and meanings edited in place, and a review whose "Show again" comes back.
import "fake-indexeddb/auto";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { translator } from "../../core/i18n/i18n";
import { dayKey } from "../../core/ids";
import type { WordEntry } from "../../core/records";
import { useAppStore } from "../../core/store";
import { AddWordDialog } from "./AddWordDialog";
import { newWord } from "./wordBook";
import { WordBookDialog } from "./WordBookDialog";

const initialState = useAppStore.getState();
const today = new Date(2025, 3, 14, 10, 0);
const yesterday = "2025-04-13";

function seed(words: WordEntry[]) {
  useAppStore.setState({ ...initialState, ready: true, words, preferences: { ...initialState.preferences, language: "en" } });
}

function word(text: string, extra: Partial<WordEntry> = {}): WordEntry {
  return { ...newWord(text, "", "Tales", 3, "", today), ...extra };
}

const stored = () => useAppStore.getState().words;

beforeEach(async () => {
  vi.useFakeTimers({ now: today, toFake: ["Date"] });
  await translator.changeLanguage("en");
});

afterEach(async () => {
  cleanup();
  vi.useRealTimers();
  await translator.changeLanguage("ug");
});

describe("adding a word", () => {
  function open(text: string, context: string) {
    const calls = { notified: [] as string[], closed: 0 };
    render(
      <AddWordDialog
        text={text}
        context={context}
        bookTitle="Tales"
        page={12}
        notify={(key) => calls.notified.push(key)}
        onClose={() => (calls.closed += 1)}
      />,
    );
    return calls;
  }
  const field = () => screen.getByRole("textbox", { name: "Word" }) as HTMLInputElement;

  it("stores the word with its meaning and sentence, first in the list, and says so", async () => {
    seed([word("older")]);
    const calls = open(" crossed ", "Gulnar crossed it at dawn!");
    expect(document.activeElement).toBe(field());
    expect(field().value).toBe("crossed");
    expect(screen.getByText("Gulnar crossed it at dawn!").closest("blockquote")).toBeTruthy();
    fireEvent.change(screen.getByRole("textbox", { name: "Meaning" }), { target: { value: " went over " } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(stored()[0]).toMatchObject({
      text: "crossed",
      meaning: "went over",
      context: "Gulnar crossed it at dawn!",
      bookTitle: "Tales",
      page: 12,
      box: 0,
      due: dayKey(today),
    });
    expect(stored().map((w) => w.text)).toEqual(["crossed", "older"]);
    // The notice waits for the word's write; a flush is a barrier for every queued write.
    await act(async () => await useAppStore.getState().flush());
    expect(calls).toEqual({ notified: ["wordSaved"], closed: 1 });
  });

  it("says a word whose write failed was not saved", async () => {
    seed([]);
    useAppStore.setState({ saveWord: async () => false });
    const calls = open("crossed", "");
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await act(async () => await useAppStore.getState().flush());
    expect(calls).toEqual({ notified: ["storageError"], closed: 1 });
  });

  it("fills the field with the first 120 characters of a long selection", () => {
    seed([]);
    open("x".repeat(150), "");
    expect(field().value).toBe("x".repeat(120));
  });

  it("shows the sentence only while it differs from the word", () => {
    seed([]);
    open("Dawn came.", "Dawn came.");
    expect(document.querySelector("blockquote")).toBeNull();
    fireEvent.change(field(), { target: { value: "Dawn" } });
    expect(document.querySelector("blockquote")!.textContent).toBe("Dawn came.");
  });

  it("does nothing with a blank word", () => {
    seed([]);
    const calls = open("river", "");
    fireEvent.change(field(), { target: { value: "   " } });
    fireEvent.submit(field().form!);
    expect(stored()).toEqual([]);
    expect(calls).toEqual({ notified: [], closed: 0 });
  });

  it("adds the same word twice as two entries", () => {
    seed([]);
    open("river", "");
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    cleanup();
    open("river", "");
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(stored().map((w) => w.text)).toEqual(["river", "river"]);
    expect(new Set(stored().map((w) => w.id)).size).toBe(2);
  });
});

describe("the list", () => {
  const tab = (name: RegExp) => screen.getByRole("tab", { name });
  const cards = () => [...document.querySelectorAll(".word-card .word-text")].map((element) => element.textContent);

  it("with no words says how to add one, and offers no review", () => {
    seed([]);
    render(<WordBookDialog onClose={() => {}} />);
    expect(screen.getByText("No words yet. While reading, select a word and choose “To word book”.")).toBeTruthy();
    expect(tab(/^Words/).textContent).toBe("Words (0)");
    expect((tab(/^Review/) as HTMLButtonElement).disabled).toBe(true);
  });

  it("searches text, meaning, context and book title; no match shows an empty list without the hint", () => {
    seed([
      word("Dawn", { meaning: "sunrise" }),
      word("River", { context: "She crossed the bridge at noon.", bookTitle: "Roads" }),
    ]);
    render(<WordBookDialog onClose={() => {}} />);
    const search = screen.getByRole("searchbox", { name: "Search words…" });
    fireEvent.change(search, { target: { value: "BRIDGE" } });
    expect(cards()).toEqual(["River"]);
    fireEvent.change(search, { target: { value: "sunrise" } });
    expect(cards()).toEqual(["Dawn"]);
    fireEvent.change(search, { target: { value: "zebra" } });
    expect(cards()).toEqual([]);
    expect(screen.queryByText(/No words yet/)).toBeNull();
  });

  it("lights one pip per box above the first and names the level", () => {
    seed([word("Dawn", { box: 3 })]);
    render(<WordBookDialog onClose={() => {}} />);
    const meter = screen.getByRole("img", { name: "Memory level: 3 / 5" });
    expect([...meter.children].map((pip) => pip.classList.contains("lit"))).toEqual([true, true, true, false, false]);
  });

  it("removes a word at once", () => {
    seed([word("Dawn"), word("River")]);
    render(<WordBookDialog onClose={() => {}} />);
    const card = screen.getByText("Dawn").closest("li")!;
    fireEvent.click(within(card).getByRole("button", { name: "Remove" }));
    expect(stored().map((w) => w.text)).toEqual(["River"]);
    expect(tab(/^Words/).textContent).toBe("Words (1)");
  });

  it("saves a meaning when its field loses the focus with another value, and nothing when unchanged", () => {
    seed([word("Dawn", { meaning: "sunrise" }), word("River")]);
    render(<WordBookDialog onClose={() => {}} />);
    const before = stored();
    const [first, second] = screen.getAllByRole("textbox", { name: "Meaning" }) as HTMLInputElement[];
    fireEvent.blur(first);
    expect(stored()).toBe(before);
    fireEvent.change(second, { target: { value: "  a stream " } });
    fireEvent.blur(second);
    expect(stored().map((w) => w.meaning)).toEqual(["sunrise", "a stream"]);
    const [cleared] = screen.getAllByRole("textbox", { name: "Meaning" }) as HTMLInputElement[];
    fireEvent.change(cleared, { target: { value: "" } });
    fireEvent.blur(cleared);
    expect(stored().map((w) => w.meaning)).toEqual(["", "a stream"]);
  });
});

describe("the review", () => {
  const progress = () => document.querySelector(".review-progress")?.textContent;
  const shown = () => document.querySelector(".review-word")?.textContent;
  const press = (name: string) => fireEvent.click(screen.getByRole("button", { name }));

  it("asks the due words lower box first; a word shown again comes back at the end and the total grows", () => {
    seed([
      word("Later", { box: 1, due: "2025-04-15" }),
      word("Boxtwo", { box: 2, due: dayKey(today), meaning: "second" }),
      word("Boxzero", { box: 0, due: dayKey(today) }),
      word("Old", { box: 4, due: yesterday }),
    ]);
    render(<WordBookDialog onClose={() => {}} />);
    fireEvent.click(screen.getByRole("tab", { name: "Review (3)" }));
    expect([progress(), shown()]).toEqual(["1 / 3", "Old"]);
    press("Show meaning");
    expect(screen.getByText("No meaning written yet")).toBeTruthy();
    press("I know it");
    expect([progress(), shown()]).toEqual(["2 / 3", "Boxzero"]);
    expect(screen.queryByRole("button", { name: "I know it" })).toBeNull();
    press("Show meaning");
    press("Show again");
    expect([progress(), shown()]).toEqual(["3 / 4", "Boxtwo"]);
    press("Show meaning");
    expect(screen.getByText("second")).toBeTruthy();
    press("I know it");
    expect([progress(), shown()]).toEqual(["4 / 4", "Boxzero"]);
    press("Show meaning");
    press("I know it");
    expect(screen.getByText("Today’s review is done! 👏")).toBeTruthy();

    const boxes = Object.fromEntries(stored().map((w) => [w.text, [w.box, w.due]]));
    expect(boxes).toEqual({
      Later: [1, "2025-04-15"],
      Old: [5, "2025-04-30"],
      Boxtwo: [3, "2025-04-18"],
      Boxzero: [1, "2025-04-15"],
    });
    press("Words");
    expect(screen.getByRole("tab", { name: "Words (4)" }).getAttribute("aria-selected")).toBe("true");
    expect((screen.getByRole("tab", { name: "Review (0)" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("keeps its queue while words are saved meanwhile, and starts afresh when its tab opens again", () => {
    seed([word("One"), word("Two")]);
    render(<WordBookDialog onClose={() => {}} />);
    fireEvent.click(screen.getByRole("tab", { name: "Review (2)" }));
    act(() => void useAppStore.getState().saveWord(word("Three")));
    expect(progress()).toBe("1 / 2");
    press("Show meaning");
    press("I know it");
    fireEvent.click(screen.getByRole("tab", { name: "Review (2)" }));
    expect(progress()).toBe("1 / 2");
    expect(shown()).not.toBe("One");
  });

  it("does not bring back a word removed while it waited in the queue", () => {
    const gone = word("Gone");
    seed([gone, word("Kept")]);
    render(<WordBookDialog onClose={() => {}} />);
    fireEvent.click(screen.getByRole("tab", { name: "Review (2)" }));
    expect(shown()).toBe("Gone");
    act(() => useAppStore.getState().removeWord(gone.id));
    press("Show meaning");
    press("Show again");
    expect(stored().map((w) => w.text)).toEqual(["Kept"]);
    expect([progress(), shown()]).toEqual(["2 / 2", "Kept"]);
  });
});
