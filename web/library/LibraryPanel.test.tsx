// @vitest-environment jsdom
// The library panel over the real store: search and tabs, shelf deletion, the virtual list's built
// cards, sorting and view changes returning to the top, the sort and view outliving the panel, and
// the empty states, and none while the library is still being read.
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useAppStore } from "../core/store";
import { LibraryPanel } from "./LibraryPanel";
import { openingCoversMs, preloadCovers, preloadRememberedCovers } from "./panel/coverPreload";
import { forgetPanelChoices } from "./panel/panelChoices";
import { book, freshLibrary, storedBook } from "./testStore";

afterEach(() => {
  cleanup();
  forgetPanelChoices();
});

function panel() {
  const props = { onAdd: vi.fn(), onEdit: vi.fn(), onOpen: vi.fn(), onAddShelf: vi.fn(), onHide: vi.fn() };
  render(<LibraryPanel {...props} />);
  return props;
}

const cardTitles = () =>
  Array.from(document.querySelectorAll(".book-card .book-title-text")).map((node) => node.textContent);
const tab = (label: string) => screen.getByRole("button", { name: new RegExp(`^${label}\\s*\\d+$`) });
const search = (text: string) => fireEvent.change(screen.getByRole("searchbox"), { target: { value: text } });

const library = [
  book({ id: "a", title: "Qutadghu Bilig", author: "Yusuf Khas Hajib", tags: ["poetry"], status: "reading", lastOpenedAt: "2025-05-01T00:00:00.000Z" }),
  book({ id: "b", title: "Anatomy of Calm", author: "Mira Stone", favorite: true, status: "finished", shelves: ["Work"], lastOpenedAt: "2025-04-01T00:00:00.000Z" }),
  book({ id: "c", title: "ئانا يۇرت", author: "", shelves: ["Work", "Home"], addedAt: "2025-03-01T00:00:00.000Z" }),
];

// Preloaded pictures (not in the page) are kept to be loaded by the test; nothing loads them here.
function watchPreloads() {
  const asked: HTMLImageElement[] = [];
  const cardsWhenAsked: number[] = [];
  const source = vi.spyOn(HTMLImageElement.prototype, "src", "set").mockImplementation(function (this: HTMLImageElement, value: string) {
    if (!this.isConnected) {
      asked.push(this);
      cardsWhenAsked.push(document.querySelectorAll(".book-card").length);
    }
    this.setAttribute("src", value);
  });
  return { asked, cardsWhenAsked, restore: () => source.mockRestore() };
}

// The list's time limit for its opening covers, held until the test lets it run out: on a busy
// machine it ran out before the test had looked at the hidden list.
function holdCoversBound() {
  const bounds: (() => void)[] = [];
  const realSetTimeout = globalThis.setTimeout;
  const timer = vi.spyOn(globalThis, "setTimeout").mockImplementation(((handler: () => void, ms?: number, ...rest: unknown[]) => {
    if (ms === openingCoversMs) {
      bounds.push(handler);
      return 0 as unknown as ReturnType<typeof setTimeout>;
    }
    return realSetTimeout(handler, ms, ...rest);
  }) as typeof setTimeout);
  return {
    bounds,
    runOut: () => bounds.splice(0).forEach((bound) => bound()),
    restore: () => timer.mockRestore(),
  };
}

// The covers' addresses a start asks for from what is kept.
function coversAskedAtStart(): (string | null)[] {
  const preloads = watchPreloads();
  try {
    preloadRememberedCovers();
    return preloads.asked.map((image) => image.getAttribute("src"));
  } finally {
    preloads.restore();
  }
}

describe("search and tabs", () => {
  it("search narrows the list while the tab counts stay those of the whole library", async () => {
    await freshLibrary(library, { shelves: ["Work", "Home"] });
    panel();
    expect(cardTitles()).toEqual(["Qutadghu Bilig", "Anatomy of Calm", "ئانا يۇرت"]);
    const counts = () => ["All books", "Favorites", "Reading", "To read", "Finished"].map((label) => tab(label).textContent);
    const before = counts();
    expect(before).toEqual(["All books3", "Favorites1", "Reading1", "To read1", "Finished1"]);
    search("stone");
    expect(cardTitles()).toEqual(["Anatomy of Calm"]);
    search("POETRY");
    expect(cardTitles()).toEqual(["Qutadghu Bilig"]);
    expect(counts()).toEqual(before);
    search("nothing like it");
    expect(screen.getByRole("heading", { name: "No matching books" })).toBeTruthy();
  });

  it("a tab filters, a shelf chip selects its books, an unknown author reads as such", async () => {
    await freshLibrary(library, { shelves: ["Work", "Home"] });
    panel();
    fireEvent.click(tab("To read"));
    expect(cardTitles()).toEqual(["ئانا يۇرت"]);
    expect(screen.getByText("Unknown author")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Work" }));
    expect(cardTitles()).toEqual(["Anatomy of Calm", "ئانا يۇرت"]);
  });

  it("deleting the selected shelf takes it off every book, keeps the books and shows all again", async () => {
    await freshLibrary(library, { shelves: ["Work", "Home"] });
    panel();
    expect(screen.queryByRole("button", { name: /^Delete shelf/ })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Work" }));
    fireEvent.click(screen.getByRole("button", { name: "Delete shelf: Work" }));
    expect(useAppStore.getState().preferences.shelves).toEqual(["Home"]);
    expect(storedBook("b")?.shelves).toEqual([]);
    expect(storedBook("c")?.shelves).toEqual(["Home"]);
    expect(cardTitles()).toHaveLength(3);
    expect(tab("All books").getAttribute("aria-pressed")).toBe("true");
  });

  it("an empty library invites the first book; the add, hide and shelf buttons call back", async () => {
    await freshLibrary([]);
    const props = panel();
    expect(screen.getByRole("heading", { name: "Your next chapter starts here" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Add a book" }));
    fireEvent.click(screen.getByRole("button", { name: "Hide book list" }));
    fireEvent.click(screen.getByRole("button", { name: "New shelf" }));
    expect([props.onAdd, props.onHide, props.onAddShelf].map((f) => f.mock.calls.length)).toEqual([1, 1, 1]);
    expect(screen.getByRole("button", { name: "Hide book list" }).getAttribute("aria-controls")).toBe("library-panel");
  });

  it("says nothing of an empty library while the stored one is still being read", async () => {
    await freshLibrary([]);
    useAppStore.setState({ ready: false });
    panel();
    expect(screen.queryByRole("heading", { name: "Your next chapter starts here" })).toBeNull();
    expect(screen.queryByRole("heading", { name: "No matching books" })).toBeNull();
    useAppStore.setState({ ready: true, books: library });
    expect(await screen.findByText("Qutadghu Bilig")).toBeTruthy();
  });

  const listHidden = () => document.querySelector<HTMLElement>(".book-list")?.style.visibility === "hidden";
  const covered = (count: number) =>
    Array.from({ length: count }, (_, i) =>
      book({ id: `b${i}`, title: `Book ${String(i).padStart(3, "0")}`, cover: `varek://localhost/cover/b${i}` }),
    );

  it("asks for the covers of exactly the cards the list opens with, and shows the list once they are in", async () => {
    const many = covered(300);
    await freshLibrary([]);
    useAppStore.setState({ ready: false });
    panel();
    // The sort the reader chose before: the first cards are those of the title order.
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "title" } });
    const preloads = watchPreloads();
    const bound = holdCoversBound();
    try {
      useAppStore.setState({ ready: true, books: [...many].reverse() });
      await screen.findByText("Book 000");
      const shown = Array.from(document.querySelectorAll<HTMLImageElement>(".book-cover img")).map((img) => img.getAttribute("src"));
      expect(shown.length).toBeGreaterThan(3);
      expect(shown.length).toBeLessThan(many.length);
      expect(preloads.asked.map((image) => image.getAttribute("src"))).toEqual(shown);
      expect(preloads.cardsWhenAsked.every((count) => count === 0)).toBe(true);
      // Drawn, but not painted until the last cover has come (or failed).
      expect(listHidden()).toBe(true);
      for (const image of preloads.asked.slice(1)) image.dispatchEvent(new Event("load"));
      await new Promise((resolve) => setTimeout(resolve, 0));
      expect(listHidden()).toBe(true);
      preloads.asked[0].dispatchEvent(new Event("error"));
      await waitFor(() => expect(listHidden()).toBe(false));
    } finally {
      bound.restore();
      preloads.restore();
    }
  });

  it.each([
    ["shows at once a list with no covers", 0, 0],
    ["shows a list whose covers never come after a short while", 3, openingCoversMs],
  ])("%s", async (_name, withCovers, hiddenFor) => {
    const books = [...covered(withCovers), book({ id: "plain", title: "No cover" })];
    await freshLibrary([]);
    useAppStore.setState({ ready: false });
    panel();
    const preloads = watchPreloads();
    const bound = holdCoversBound();
    try {
      useAppStore.setState({ ready: true, books });
      await screen.findByText("No cover");
      expect(listHidden()).toBe(hiddenFor > 0);
      // The list waits for its covers as long as the bound, and no longer.
      expect(bound.bounds.length).toBe(hiddenFor > 0 ? 1 : 0);
      bound.runOut();
      await waitFor(() => expect(listHidden()).toBe(false));
    } finally {
      bound.restore();
      preloads.restore();
    }
  });
  it("shows at once a list whose opening covers came before the records, and asks for none again", async () => {
    const books = Array.from({ length: 3 }, (_, i) => book({ id: `e${i}`, title: `Early ${i}`, cover: `varek://localhost/cover/e${i}` }));
    const preloads = watchPreloads();
    try {
      // As at the start, from the covers the list opened with last time.
      void preloadCovers(books);
      for (const image of preloads.asked) image.dispatchEvent(new Event("load"));
      await freshLibrary([]);
      useAppStore.setState({ ready: false });
      panel();
      const asked = preloads.asked.length;
      useAppStore.setState({ ready: true, books });
      await screen.findByText("Early 0");
      expect(listHidden()).toBe(false);
      expect(preloads.asked.length).toBe(asked);
    } finally {
      preloads.restore();
    }
  });
});

describe("the next start's covers", () => {
  const kept = () => JSON.parse(localStorage.getItem("openingCovers") ?? "null") as string[] | null;
  const coversShown = () =>
    Array.from(document.querySelectorAll<HTMLImageElement>(".book-cover img")).map((img) => img.getAttribute("src"));

  it("keeps the covers the start view opens with, and the next start asks for them before any record", async () => {
    localStorage.clear();
    const many = Array.from({ length: 200 }, (_, i) =>
      book({ id: `k${i}`, title: `Book ${i}`, cover: `varek://localhost/cover/k${i}`, lastOpenedAt: new Date(Date.UTC(2025, 0, 1, 0, i)).toISOString() }),
    );
    await freshLibrary(many);
    panel();
    await screen.findByText("Book 199");
    const opening = coversShown();
    expect(opening.length).toBeGreaterThan(3);
    expect(opening.length).toBeLessThan(many.length);
    await waitFor(() => expect(kept()).toEqual(opening));
    // Another sort or a search is not what the next start opens with: what was kept stays.
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "title" } });
    search("Book 1");
    await screen.findByText("Book 10");
    expect(kept()).toEqual(opening);
    // A book read moves to the top of the start view, and into what is kept.
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "recent" } });
    search("");
    useAppStore.setState({ books: many.map((b) => (b.id === "k0" ? { ...b, lastOpenedAt: "2026-01-01T00:00:00.000Z" } : b)) });
    await waitFor(() => expect(kept()?.[0]).toBe("varek://localhost/cover/k0"));
    const next = kept()!;
    cleanup();

    expect(coversAskedAtStart()).toEqual(next);
  });

  it.each([
    ["nothing kept", null, []],
    ["a text that is not JSON", "{", []],
    ["not a list", '{"cover":"varek://localhost/cover/k1"}', []],
    ["other addresses and pictures among them", '["https://example.org/a.jpg","data:image/png;base64,AAAA","varek://localhost/cover/k1"]', ["varek://localhost/cover/k1"]],
    ["a list too long to be an opening", JSON.stringify(Array.from({ length: 65 }, (_, i) => `varek://localhost/cover/k${i}`)), []],
  ])("asks at start only for kept covers' addresses: %s", (_name, stored, asked) => {
    localStorage.clear();
    if (stored !== null) localStorage.setItem("openingCovers", stored);
    expect(coversAskedAtStart()).toEqual(asked);
  });
});

describe("cards", () => {
  it("open and details buttons name the book; the active and finished books are marked", async () => {
    await freshLibrary(library, {}, "a");
    const props = panel();
    fireEvent.click(screen.getByRole("button", { name: "Continue reading: Anatomy of Calm" }));
    expect(props.onOpen).toHaveBeenCalledWith("b");
    fireEvent.click(screen.getByRole("button", { name: "Book details: ئانا يۇرت" }));
    expect(props.onEdit).toHaveBeenCalledWith(library[2]);
    const current = document.querySelector(".book-card.current");
    expect(current?.getAttribute("data-book-id")).toBe("a");
    const finished = document.querySelector('[data-book-id="b"]') as HTMLElement;
    expect(within(finished).getByRole("img", { name: "Finished" })).toBeTruthy();
  });
});

describe("virtual list", () => {
  const many = Array.from({ length: 1000 }, (_, i) =>
    book({ id: `b${i}`, title: `Book ${String(i).padStart(4, "0")}`, addedAt: new Date(Date.UTC(2020, 0, 1) + i * 1000).toISOString() }),
  );

  it.each([
    ["top of a 600 px list builds rows 0 to 7", 0, "Book 0000", 8],
    ["12,400 px down builds rows 97 to 107", 12_400, "Book 0097", 11],
  ])("%s, each card a list item with its place among all the books", async (_name, scrollTop, first, count) => {
    await freshLibrary(many);
    panel();
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "title" } });
    const list = document.querySelector(".book-list") as HTMLElement;
    list.scrollTop = scrollTop;
    fireEvent.scroll(list);
    const titles = cardTitles();
    expect(titles[0]).toBe(first);
    expect(titles).toHaveLength(count);
    expect((document.querySelector(".book-list-spacer") as HTMLElement).style.blockSize).toBe("124000px");
    const items = within(screen.getByRole("list", { name: "My library" })).getAllByRole("listitem");
    const firstPosition = Number(first.slice(5)) + 1;
    expect(items.map((item) => [item.getAttribute("aria-posinset"), item.getAttribute("aria-setsize")])).toEqual(
      Array.from({ length: count }, (_, i) => [String(firstPosition + i), "1000"]),
    );
  });

  it("grid view builds two books per row; changing the view returns to the top", async () => {
    await freshLibrary(many);
    panel();
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "title" } });
    const list = document.querySelector(".book-list") as HTMLElement;
    list.scrollTop = 12_400;
    fireEvent.scroll(list);
    fireEvent.click(screen.getByRole("button", { name: "Grid view" }));
    expect(list.scrollTop).toBe(0);
    // 600 px of 230 px rows: rows 0 to 5, two books each.
    expect(cardTitles()).toHaveLength(12);
    expect(document.querySelectorAll(".grid-card")).toHaveLength(12);
    expect((document.querySelector(".book-list-spacer") as HTMLElement).style.blockSize).toBe("115000px");
  });

  it("keeps its sort and view when it is shown again, while the search and tab start afresh", async () => {
    await freshLibrary(library, { shelves: ["Work", "Home"] });
    panel();
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "title" } });
    fireEvent.click(screen.getByRole("button", { name: "Grid view" }));
    search("a");
    fireEvent.click(tab("Favorites"));
    // Focus mode and the timer's reading phase take the panel away and bring it back.
    cleanup();
    panel();
    expect((screen.getByRole("combobox") as HTMLSelectElement).value).toBe("title");
    expect(screen.getByRole("button", { name: "Grid view" }).getAttribute("aria-pressed")).toBe("true");
    expect((screen.getByRole("searchbox") as HTMLInputElement).value).toBe("");
    expect(cardTitles()).toEqual(["Anatomy of Calm", "Qutadghu Bilig", "ئانا يۇرت"]);
  });
});
