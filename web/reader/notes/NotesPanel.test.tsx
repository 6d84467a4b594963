// @vitest-environment jsdom
// The notes panel with the real store: the export row, the cards in the order they were made, and
// going to a page, making a card and removing a note.
import "fake-indexeddb/auto";
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { translator } from "../../core/i18n/i18n";
import { makeBook, type Annotation, type Book } from "../../core/records";
import { useAppStore } from "../../core/store";
import { NotesPanel } from "./NotesPanel";

const initialState = useAppStore.getState();
const note = (id: string, page: number, text: string, noteText: string, color: Annotation["color"]): Annotation => ({
  id,
  page,
  text,
  note: noteText,
  color,
  rects: [],
  createdAt: "2026-01-05T10:00:00.000Z",
});

function seed(annotations: Annotation[]): Book {
  const book = { ...makeBook({ title: "Kitab", hash: "d".repeat(64), size: 10, pageCount: 12 }), annotations };
  useAppStore.setState({ ...initialState, ready: true, books: [book], activeId: book.id });
  return book;
}

beforeAll(() => translator.changeLanguage("en"));
afterEach(cleanup);

describe("NotesPanel", () => {
  it("shows the export row, then the notes in stored order edged in their colours", () => {
    const book = seed([note("n1", 8, "Later page first", "Line one\nLine two", "pink"), note("n2", 2, "Earlier page", "", "green")]);
    render(<NotesPanel bookId={book.id} onGoTo={() => {}} onMakeCard={() => {}} />);
    const row = document.querySelector(".notes-export")!;
    expect(Array.from(row.children, (c) => c.textContent)).toEqual(["Export notes", "Markdown", "Word"]);
    const cards = Array.from(document.querySelectorAll(".note-card"));
    expect(cards.map((c) => c.className)).toEqual(["panel-card note-card text-note pink", "panel-card note-card text-note green"]);
    const first = within(cards[0] as HTMLElement);
    expect(cards[0].querySelector(".card-page")!.textContent).toBe("Page 8");
    expect(cards[0].querySelector("blockquote")!.textContent).toBe("Later page first");
    expect(first.getByText("Line one\nLine two", { normalizer: (s) => s })).toBeTruthy();
    expect(cards[1].querySelector(".card-note")).toBeNull();
  });

  it("goes to a note's page, makes a card of its text and removes it by id", () => {
    const book = seed([note("n1", 8, "Eight", "", "yellow"), note("n2", 2, "Two", "", "blue")]);
    const visited: number[] = [];
    const cards: string[] = [];
    render(<NotesPanel bookId={book.id} onGoTo={(page) => visited.push(page)} onMakeCard={(text) => cards.push(text)} />);
    fireEvent.click(screen.getByText("Two").closest("button")!);
    expect(visited).toEqual([2]);
    fireEvent.click(screen.getAllByRole("button", { name: "Make a card" })[0]);
    expect(cards).toEqual(["Eight"]);
    fireEvent.click(screen.getAllByRole("button", { name: "Remove note" })[0]);
    expect(useAppStore.getState().books[0].annotations.map((a) => a.id)).toEqual(["n2"]);
    expect(document.querySelectorAll(".note-card")).toHaveLength(1);
  });

  it("offers no card without a designer, and asks for a first note when there is none", () => {
    const book = seed([note("n1", 1, "One", "", "yellow")]);
    render(<NotesPanel bookId={book.id} onGoTo={() => {}} />);
    expect(screen.queryByRole("button", { name: "Make a card" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Remove note" }));
    expect(screen.getByText("Select text on a page to highlight it or add a note.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Markdown" })).toBeTruthy();
  });
});
