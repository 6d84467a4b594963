// The word book's schedule and records: the Leitner boxes and their days, the review order, new
// words cut to their limits, and the list's search.
import { describe, expect, it } from "vitest";
import type { WordEntry } from "../../core/records";
import { dueWords, leitnerIntervals, newWord, reviewWord, searchWords } from "./wordBook";

const march10 = new Date(2025, 2, 10, 21, 30);

function word(extra: Partial<WordEntry>): WordEntry {
  return { ...newWord("kitab", "", "Book", 1, "", march10), ...extra };
}

describe("Leitner review", () => {
  it("has intervals of 0, 1, 2, 4, 8 and 16 days by box", () => {
    expect(leitnerIntervals).toEqual([0, 1, 2, 4, 8, 16]);
  });

  it.each([
    ["known from box 0", 0, true, 1, "2025-03-11"],
    ["known from box 1", 1, true, 2, "2025-03-12"],
    ["known from box 2", 2, true, 3, "2025-03-14"],
    ["known from box 3", 3, true, 4, "2025-03-18"],
    ["known from box 4", 4, true, 5, "2025-03-26"],
    ["known in box 5 stays there", 5, true, 5, "2025-03-26"],
    ["shown again from box 0", 0, false, 0, "2025-03-10"],
    ["shown again from box 3", 3, false, 0, "2025-03-10"],
    ["shown again from box 5", 5, false, 0, "2025-03-10"],
  ])("%s", (_name, box, known, newBox, due) => {
    const answered = reviewWord(word({ box, due: "2025-01-01" }), known, march10);
    expect(answered).toMatchObject({ box: newBox, due });
  });

  it.each([
    ["over the end of a month", new Date(2025, 0, 31, 23, 59), 4, "2025-02-16"],
    ["over the end of a leap February", new Date(2024, 1, 28, 12, 0), 0, "2024-02-29"],
    ["over the end of a year", new Date(2025, 11, 30, 8, 0), 3, "2026-01-07"],
  ])("counts calendar days %s", (_name, now, box, due) => {
    expect(reviewWord(word({ box }), true, now).due).toBe(due);
  });

  it("keeps everything else of the word", () => {
    const before = word({ meaning: "book", context: "A kitab.", page: 7 });
    const { box: _box, due: _due, ...rest } = reviewWord(before, true, march10);
    const { box: _b, due: _d, ...same } = before;
    expect(rest).toEqual(same);
  });
});

describe("words due", () => {
  it("are those due by today, oldest day first and lower box first within a day", () => {
    const words = [
      word({ id: "today-box2", due: "2025-03-10", box: 2 }),
      word({ id: "tomorrow", due: "2025-03-11", box: 0 }),
      word({ id: "today-box0", due: "2025-03-10", box: 0 }),
      word({ id: "yesterday-box4", due: "2025-03-09", box: 4 }),
      word({ id: "last-year", due: "2024-12-31", box: 5 }),
    ];
    expect(dueWords(words, march10).map((w) => w.id)).toEqual(["last-year", "yesterday-box4", "today-box0", "today-box2"]);
    expect(words.map((w) => w.id)[0]).toBe("today-box2");
  });

  it("are none for an empty list", () => {
    expect(dueWords([], march10)).toEqual([]);
  });
});

describe("a new word", () => {
  it("is due today in the first box, with its texts trimmed", () => {
    const made = newWord("  river ", "  The river was wide.  ", "Tales", 4, " a stream ", march10);
    expect(made).toMatchObject({
      text: "river",
      meaning: "a stream",
      context: "The river was wide.",
      bookTitle: "Tales",
      page: 4,
      box: 0,
      due: "2025-03-10",
      createdAt: march10.toISOString(),
    });
    expect(made.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(newWord("river", "", "Tales", 4).id).not.toBe(made.id);
  });

  it("keeps the first 120 characters of its text and the first 300 of its context", () => {
    const made = newWord("w".repeat(150), "c".repeat(500), "Tales", 1);
    expect(made.text).toBe("w".repeat(120));
    expect(made.context).toBe("c".repeat(300));
  });

  it("stores a whole page number", () => {
    expect(newWord("a", "", "T", 2.6).page).toBe(3);
  });
});

describe("searching the list", () => {
  const words = [
    word({ id: "a", text: "Dawn", meaning: "sunrise", context: "", bookTitle: "Morning" }),
    word({ id: "b", text: "River", meaning: "", context: "She crossed the bridge at noon.", bookTitle: "Tales" }),
  ];
  it.each([
    ["the word, in other case", "dAWN", ["a"]],
    ["only the context", "bridge", ["b"]],
    ["the book title", "tales", ["b"]],
    ["the meaning with spaces around", "  sunrise ", ["a"]],
    ["nothing typed", "   ", ["a", "b"]],
    ["nothing that matches", "zebra", []],
  ])("finds by %s", (_name, search, ids) => {
    expect(searchWords(words, search).map((w) => w.id)).toEqual(ids);
  });
});
