// The application store on an in-memory storage: loading, positions, reading time, the write queue,
// flush and its retries, and removal, including the two faults that must never happen (a removed book
// coming back, a failed settings write passing for saved).
import { describe, expect, it } from "vitest";
import { makeSnapshot, type Book, type Design, type Preferences, type WordEntry } from "./records";
import { currentProgress, type AppStore } from "./store";
import { book, loaded, march2, puts, setup } from "./storeTestKit";

type Setter = ReturnType<typeof setup>["handle"]["useAppStore"]["setState"];

describe("initialize", () => {
  it("loads every collection and setting and switches the language", async () => {
    const a = book("a");
    const snapshot = makeSnapshot({ bookId: a.id, page: 2, image: "data:image/png;base64,AA==" });
    const preferences: Preferences = { language: "en", theme: "dark", goal: 45, reducedMotion: true };
    const t = setup((s) => {
      s.seed("books", a.id, a);
      s.seed("snapshots", snapshot.id, snapshot);
      s.seed("settings", "preferences", preferences);
      s.seed("settings", "stats", { "2025-03-01": { seconds: 5, pages: [] } });
      s.seed("settings", "words", [{ id: "w" }]);
    });
    await t.state().initialize();
    expect(t.state()).toMatchObject({
      ready: true, books: [a], snapshots: [snapshot], preferences, designs: [], words: [{ id: "w" }],
      stats: { "2025-03-01": { seconds: 5, pages: [] } }, activeId: null,
    });
    expect(t.languages).toEqual(["en"]);
  });

  it("replaces the default preferences whole with a stored value, and keeps them without one", async () => {
    const stored = setup((s) => s.seed("settings", "preferences", { language: "tr" }));
    await stored.state().initialize();
    expect(stored.state().preferences).toEqual({ language: "tr" });
    const none = setup();
    await none.state().initialize();
    expect(none.state().preferences).toEqual({ language: "ug", theme: "light", goal: 30, reducedMotion: false });
  });

  it.each([
    ["a valid local position wins", { page: 4, offset: 0.2, zoom: 2, mode: "single", fit: "page" }, { page: 4, offset: 0.2, zoom: 2, mode: "single", fit: "page" }],
    ["a local page past the end is clamped", { page: 40, offset: 0, zoom: 1, mode: "double" }, { page: 10, offset: 0, zoom: 1, mode: "double", fit: "width" }],
    ["an unknown mode is ignored", { page: 4, zoom: 1, mode: "scroll" }, { page: 2, offset: 0, zoom: 1, mode: "continuous", fit: "width" }],
    ["a page that is not a number is ignored", { page: "4", zoom: 1, mode: "single" }, { page: 2, offset: 0, zoom: 1, mode: "continuous", fit: "width" }],
  ])("%s", async (_name, localProgress, expected) => {
    const a = book("a", 10, { progress: { page: 2, offset: 0, zoom: 1, mode: "continuous", fit: "width" } });
    const t = setup((s) => s.seed("books", a.id, a), { [`progress:${a.id}`]: JSON.stringify(localProgress) });
    await t.state().initialize();
    expect(t.state().books[0].progress).toEqual(expected);
    expect(t.handle.pending().dirtyBookIds).toEqual([]);
  });

  it("takes the active book from local storage only when the library holds it", async () => {
    const a = book("a");
    const known = setup((s) => s.seed("books", a.id, a), { activeBook: a.id });
    await known.state().initialize();
    expect(known.state().activeId).toBe(a.id);
    const gone = setup((s) => s.seed("books", a.id, a), { activeBook: "0b6f0d9e-0000-4000-8000-000000000000" });
    await gone.state().initialize();
    expect(gone.state().activeId).toBeNull();
  });

  it.each([
    ["answers", false],
    ["a failure", true],
  ])("reads at once and applies the %s only once the awaited step has settled", async (_name, fails) => {
    const a = book("a");
    const t = setup((s) => s.seed("books", a.id, a));
    if (fails) t.storage.failWhen((c) => c.op === "all" && c.collection === "books");
    let settle = () => {};
    const until = new Promise<void>((resolve) => (settle = resolve));
    let outcome = "pending";
    void t.state().initialize(until).then(() => (outcome = "loaded"), () => (outcome = "failed"));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(t.storage.calls.filter((c) => c.op === "all").map((c) => c.collection)).toEqual(["books", "snapshots"]);
    expect(outcome).toBe("pending");
    expect(t.state().ready).toBe(false);
    settle();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(outcome).toBe(fails ? "failed" : "loaded");
    expect(t.state().books).toEqual(fails ? [] : [a]);
  });

  it("fails without changing the store when any request fails", async () => {
    const t = setup((s) => s.seed("books", book("a").id, book("a")));
    t.storage.failWhen((c) => c.op === "get" && c.id === "words");
    await expect(t.state().initialize()).rejects.toThrow("disk full");
    expect(t.state()).toMatchObject({ ready: false, books: [] });
  });
});

describe("setProgress", () => {
  it.each([
    ["page 0 stores page 1", { page: 0 }, { page: 1 }],
    ["page 2.5 stores page 3", { page: 2.5 }, { page: 3 }],
    ["zoom 20 stores 8", { zoom: 20 }, { zoom: 8 }],
    ["zoom 0.01 stores 0.1", { zoom: 0.01 }, { zoom: 0.1 }],
  ])("%s", async (_name, patch, expected) => {
    const a = book("a", 10, { progress: { page: 5, offset: 0, zoom: 1, mode: "continuous", fit: "width" } });
    const t = await loaded(a);
    t.state().setProgress(a.id, patch);
    expect(currentProgress(t.state(), t.state().books[0])).toMatchObject(expected);
    expect(JSON.parse(t.local.entries.get(`progress:${a.id}`)!)).toMatchObject(expected);
    expect(t.handle.pending().dirtyBookIds).toEqual([a.id]);
  });

  it("does nothing when the values are the ones already held", async () => {
    const a = book("a");
    const t = await loaded(a);
    const before = t.state().books;
    t.state().setProgress(a.id, { page: 1, zoom: 1, mode: "continuous" });
    expect(t.state().books).toBe(before);
    expect(t.handle.pending()).toEqual({ dirtyBookIds: [], statsDirty: false, unsavedSettings: [] });
    expect(t.local.entries.has(`progress:${a.id}`)).toBe(false);
  });

  it("visits the new page and writes no record before the flush", async () => {
    const a = book("a");
    const t = await loaded(a);
    t.state().setProgress(a.id, { page: 3 });
    t.state().setProgress(a.id, { offset: 0.5 });
    expect(t.state().stats["2025-03-01"].pages).toEqual([`${a.id}:3`]);
    expect(puts(t.storage)).toEqual([]);
    await t.state().flush();
    expect(puts(t.storage)).toHaveLength(1);
    expect(t.storage.stored<Book>("books", a.id)!.progress).toMatchObject({ page: 3, offset: 0.5 });
  });

  it.each([
    ["the last page of a long book finishes it", 10, undefined, 10, "finished", "2025-03-01T10:00:00.000Z"],
    ["the last page of a one-page book does not", 1, undefined, 1, undefined, undefined],
    ["a finished book keeps its finish time", 10, "finished", 10, "finished", "2024-01-01T00:00:00.000Z"],
    ["a page before the last does not", 10, "reading", 9, "reading", undefined],
  ] as const)("%s", async (_name, pageCount, status, page, expectedStatus, expectedFinishedAt) => {
    const finishedAt = status === "finished" ? "2024-01-01T00:00:00.000Z" : undefined;
    const a = book("a", pageCount, { status, finishedAt, progress: { page: 1, offset: 0.3, zoom: 1, mode: "single", fit: "page" } });
    const t = setup((s) => s.seed("books", a.id, a));
    t.setClock(new Date("2025-03-01T10:00:00.000Z"));
    await t.state().initialize();
    t.state().setProgress(a.id, { page, offset: 0 });
    await t.state().flush();
    expect(t.state().books[0].status).toBe(expectedStatus);
    expect(t.state().books[0].finishedAt).toBe(expectedFinishedAt);
    expect(t.storage.stored<Book>("books", a.id)?.status).toBe(expectedStatus);
  });

  it("reports a failed local copy and clears the report once the record is written", async () => {
    const a = book("a");
    const t = await loaded(a);
    t.local.broken = true;
    t.state().setProgress(a.id, { page: 2 });
    expect(t.state().persistenceError).toBe(true);
    await t.state().flush();
    expect(t.state().persistenceError).toBe(false);
    expect(t.storage.stored<Book>("books", a.id)!.progress.page).toBe(2);
  });
});

describe("tick and visit", () => {
  it("adds time to the day and to the active book only", async () => {
    const a = book("a");
    const t = await loaded(a);
    t.state().setActive(a.id);
    t.state().tick(5);
    t.state().tick(5);
    t.state().setActive(null);
    t.state().tick(5);
    expect(t.state().stats["2025-03-01"]).toMatchObject({ seconds: 15, books: { [a.id]: 10 } });
  });

  it("leaves the books entry out of a day read with no book open, and pages-only days at 0 seconds", async () => {
    const t = await loaded();
    t.state().tick(5);
    t.state().visit("b", 3);
    t.setClock(march2);
    t.state().visit("b", 3);
    expect(t.state().stats).toEqual({
      "2025-03-01": { seconds: 5, pages: ["b:3"] },
      "2025-03-02": { seconds: 0, pages: ["b:3"] },
    });
  });

  it("leaves the day it replaces as it was, since the statistics' totals compare the two", async () => {
    const t = await loaded();
    t.state().visit("b", 3);
    const before = t.state().stats["2025-03-01"];
    t.state().visit("b", 4);
    expect(before.pages).toEqual(["b:3"]);
    expect(t.state().stats["2025-03-01"].pages).toEqual(["b:3", "b:4"]);
  });

  it("records a page once a day, and then marks nothing", async () => {
    const t = await loaded();
    t.state().visit("b", 3);
    await t.state().flush();
    const before = t.state().stats;
    t.state().visit("b", 3);
    expect(t.state().stats).toBe(before);
    expect(t.handle.pending().statsDirty).toBe(false);
  });
});

describe("changes of the state", () => {
  // The store copies its state by spreading; what a change does must stay what zustand does.
  it.each([
    ["a partial object", (set: Setter) => set({ activeId: "x" }), { activeId: "x", ready: true }],
    ["an updater", (set: Setter) => set((state) => ({ activeId: `${state.activeId}-x` })), { activeId: "a-x", ready: true }],
    ["a replacing state", (set: Setter, state: AppStore) => set({ ...state, ready: false }, true), { activeId: "a", ready: false }],
  ])("%s changes those fields and keeps the others and the actions", async (_name, change, expected) => {
    const t = await loaded(book("a"));
    t.handle.useAppStore.setState({ activeId: "a" });
    const before = t.state();
    change(t.handle.useAppStore.setState, before);
    expect(t.state()).not.toBe(before);
    expect(t.state()).toMatchObject({ ...expected, books: before.books, setProgress: before.setProgress });
  });

  it("tells no listener of a change to the same state", async () => {
    const t = await loaded();
    const heard: unknown[] = [];
    t.handle.useAppStore.subscribe((state) => heard.push(state));
    t.handle.useAppStore.setState((state) => state);
    t.handle.useAppStore.setState(t.state());
    expect(heard).toEqual([]);
  });
});

describe("write queue and flush", () => {
  it("writes one book's changes in the order they were made, even after a failure", async () => {
    const a = book("a");
    const t = await loaded(a);
    const restore = t.storage.failWhen((c) => c.op === "put" && (c.value as Book).title === "first");
    t.state().updateBook(a.id, { title: "first" });
    t.state().updateBook(a.id, { title: "second" });
    await t.state().flush().catch(() => {});
    restore();
    expect(puts(t.storage).map((c) => (c.value as Book).title)).toEqual(["first", "second"]);
    expect(t.storage.stored<Book>("books", a.id)!.title).toBe("second");
  });

  it("retries a failed book write whole at the next flush and then clears the error", async () => {
    const a = book("a");
    const t = await loaded(a);
    const restore = t.storage.failWhen((c) => c.op === "put");
    t.state().updateBook(a.id, { favorite: true });
    await t.state().flush();
    expect(t.state().persistenceError).toBe(true);
    restore();
    t.state().setProgress(a.id, { page: 4 });
    await t.state().flush();
    expect(t.state().persistenceError).toBe(false);
    expect(t.storage.stored<Book>("books", a.id)).toMatchObject({ favorite: true, progress: { page: 4 } });
  });

  it("puts back what a failed flush held and writes it at the next one", async () => {
    const a = book("a");
    const t = await loaded(a);
    t.state().setProgress(a.id, { page: 6 });
    t.state().tick(5);
    const restore = t.storage.failWhen((c) => c.op === "put" && c.id === "stats");
    await expect(t.state().flush()).rejects.toThrow("disk full");
    expect(t.handle.pending()).toMatchObject({ dirtyBookIds: [a.id], statsDirty: true });
    restore();
    await t.state().flush();
    expect(t.storage.stored("settings", "stats")).toEqual({ "2025-03-01": { seconds: 5, pages: [`${a.id}:6`] } });
    expect(t.state().persistenceError).toBe(false);
  });

  it("writes the state of the call, not of the moment the job runs", async () => {
    const a = book("a");
    const t = await loaded(a);
    const release = t.storage.holdWhen((c) => c.op === "put" && c.collection === "settings");
    t.state().setPreferences({ goal: 10 });
    t.state().setProgress(a.id, { page: 2 });
    const flushed = t.state().flush();
    t.state().setProgress(a.id, { page: 3 });
    release();
    await flushed;
    expect(t.storage.stored<Book>("books", a.id)!.progress.page).toBe(2);
    expect(t.handle.pending().dirtyBookIds).toEqual([a.id]);
  });

  it("leaves the error flag as it was when nothing is dirty", async () => {
    const t = await loaded();
    const restore = t.storage.failWhen(() => true);
    t.state().saveDesign({ id: "d" } as Design);
    await t.state().flush();
    restore();
    expect(t.state().persistenceError).toBe(true);
  });

  it("is a barrier for every earlier write", async () => {
    const a = book("a");
    const t = await loaded(a);
    const release = t.storage.holdWhen((c) => c.op === "put");
    t.state().updateBook(a.id, { title: "held" });
    let done = false;
    const flushed = t.state().flush().then(() => (done = true));
    await new Promise((resolve) => setTimeout(resolve, 5));
    expect(done).toBe(false);
    release();
    await flushed;
    expect(t.storage.stored<Book>("books", a.id)!.title).toBe("held");
  });
});

describe("saving a design or a word answers whether it was stored", () => {
  it.each([
    ["designs", (t: ReturnType<typeof setup>) => t.state().saveDesign({ id: "d1" } as Design)],
    ["words", (t: ReturnType<typeof setup>) => t.state().saveWord({ id: "w1" } as WordEntry)],
  ])("%s: true once stored, false when the write fails", async (key, save) => {
    const t = await loaded();
    expect(await save(t)).toBe(true);
    const restore = t.storage.failWhen((c) => c.op === "put" && c.id === key);
    expect(await save(t)).toBe(false);
    expect(t.state().persistenceError).toBe(true);
    restore();
  });
});

describe("a failed settings write is not reported as saved", () => {
  it.each([
    ["preferences", (t: ReturnType<typeof setup>) => t.state().setPreferences({ goal: 90 }), { language: "ug", theme: "light", goal: 90, reducedMotion: false }],
    ["designs", (t: ReturnType<typeof setup>) => t.state().saveDesign({ id: "d1" } as Design), [{ id: "d1" }]],
    ["words", (t: ReturnType<typeof setup>) => t.state().saveWord({ id: "w1" } as WordEntry), [{ id: "w1" }]],
  ])("%s stay marked and the next flush writes them", async (key, change, expected) => {
    const t = await loaded();
    const restore = t.storage.failWhen((c) => c.op === "put" && c.id === key);
    change(t);
    t.state().tick(5);
    await t.state().flush().catch(() => {});
    // The statistics were written, yet the failed value is still unwritten: the error stays.
    expect(t.storage.stored("settings", "stats")).toBeDefined();
    expect(t.state().persistenceError).toBe(true);
    restore();
    await t.state().flush();
    expect(t.storage.stored("settings", key)).toEqual(expected);
    expect(t.state().persistenceError).toBe(false);
  });

  it("keeps the error while a failed book write is still unwritten, whatever else a flush wrote", async () => {
    const a = book("a");
    const t = await loaded(a);
    const release = t.storage.holdWhen((c) => c.op === "put" && c.collection === "books");
    const restore = t.storage.failWhen((c) => c.op === "put" && c.collection === "books");
    t.state().updateBook(a.id, { title: "renamed" });
    t.state().tick(5);
    const flushed = t.state().flush();
    release();
    await flushed;
    expect(t.storage.stored("settings", "stats")).toBeDefined();
    expect(t.state().persistenceError).toBe(true);
    restore();
    await t.state().flush();
    expect(t.storage.stored<Book>("books", a.id)!.title).toBe("renamed");
    expect(t.state().persistenceError).toBe(false);
  });
});

describe("adding and removing", () => {
  it("adds a book or a snapshot only after its write succeeded", async () => {
    const a = book("a");
    const t = await loaded();
    const restore = t.storage.failWhen((c) => c.op === "put");
    await expect(t.state().addBook(a)).rejects.toThrow("disk full");
    const snapshot = makeSnapshot({ bookId: a.id, page: 1, image: "data:image/png;base64,AA==" });
    await expect(t.state().addSnapshot(snapshot)).rejects.toThrow("disk full");
    expect(t.state()).toMatchObject({ books: [], snapshots: [], persistenceError: true });
    restore();
    await t.state().addBook(a);
    await t.state().addSnapshot(snapshot);
    expect(t.state()).toMatchObject({ books: [a], snapshots: [snapshot] });
  });

  it("removes a book with its snapshots, file, position and active mark", async () => {
    const a = book("a");
    const b = book("b");
    const shot = (bookId: string) => makeSnapshot({ bookId, page: 1, image: "data:image/png;base64,AA==" });
    const [sa, sb] = [shot(a.id), shot(b.id)];
    const t = setup((s) => {
      for (const x of [a, b]) s.seed("books", x.id, x);
      for (const x of [sa, sb]) s.seed("snapshots", x.id, x);
      s.files.set(a.id, new Uint8Array([1]));
    });
    await t.state().initialize();
    t.state().setActive(a.id);
    t.state().setProgress(a.id, { page: 2 });
    await t.state().removeBook(a.id);
    expect(t.state()).toMatchObject({ books: [b], snapshots: [sb], activeId: null });
    expect([t.storage.stored("books", a.id), t.storage.stored("snapshots", sa.id), t.storage.files.get(a.id)]).toEqual([undefined, undefined, undefined]);
    expect([...t.local.entries.keys()]).toEqual([]);
  });

  it("never writes a removed book again, not even a position saved during the removal", async () => {
    const a = book("a");
    const t = await loaded(a);
    t.state().setActive(a.id);
    await t.state().flush();
    const release = t.storage.holdWhen((c) => c.op === "deleteFile");
    const removal = t.state().removeBook(a.id);
    await new Promise((resolve) => setTimeout(resolve, 5));
    t.state().setProgress(a.id, { page: 10 });
    t.state().updateBook(a.id, { favorite: true });
    const timerFlush = t.state().flush();
    release();
    await removal;
    await timerFlush;
    await t.state().flush();
    expect(t.storage.stored("books", a.id)).toBeUndefined();
    expect(t.state().books).toEqual([]);
  });

  it("keeps the book and writes it normally when its removal failed before the record went", async () => {
    const a = book("a");
    const shot = makeSnapshot({ bookId: a.id, page: 1, image: "data:image/png;base64,AA==" });
    const t = setup((s) => {
      s.seed("books", a.id, a);
      s.seed("snapshots", shot.id, shot);
    });
    await t.state().initialize();
    const restore = t.storage.failWhen((c) => c.op === "remove");
    await expect(t.state().removeBook(a.id)).rejects.toThrow("disk full");
    restore();
    expect(t.state().books).toHaveLength(1);
    t.state().updateBook(a.id, { title: "still here" });
    await t.state().flush();
    expect(t.storage.stored<Book>("books", a.id)!.title).toBe("still here");
  });

  it("drops a snapshot only after its deletion succeeded", async () => {
    const a = book("a");
    const shot = makeSnapshot({ bookId: a.id, page: 1, image: "data:image/png;base64,AA==" });
    const t = setup((s) => s.seed("snapshots", shot.id, shot));
    await t.state().initialize();
    const restore = t.storage.failWhen((c) => c.op === "remove");
    await expect(t.state().removeSnapshot(shot.id)).rejects.toThrow();
    expect(t.state().snapshots).toEqual([shot]);
    restore();
    await t.state().removeSnapshot(shot.id);
    expect(t.state().snapshots).toEqual([]);
  });
});

describe("setActive", () => {
  it.each([
    ["a new book starts reading", undefined, "reading"],
    ["a wanted book starts reading", "want", "reading"],
    ["a finished book stays finished", "finished", "finished"],
  ] as const)("%s", async (_name, status, expected) => {
    const a = book("a", 10, { status, progress: { page: 4, offset: 0, zoom: 1, mode: "continuous", fit: "width" } });
    const t = setup((s) => s.seed("books", a.id, a));
    t.setClock(new Date("2025-03-01T10:00:00.000Z"));
    await t.state().initialize();
    t.state().setActive(a.id);
    await t.state().flush();
    expect(t.storage.stored<Book>("books", a.id)).toMatchObject({ status: expected, lastOpenedAt: "2025-03-01T10:00:00.000Z" });
    expect(t.local.entries.get("activeBook")).toBe(a.id);
    expect(Object.values(t.state().stats)[0].pages).toEqual([`${a.id}:4`]);
    t.state().setActive(null);
    expect(t.local.entries.has("activeBook")).toBe(false);
  });
});

describe("designs and words", () => {
  it("puts a saved design first, replacing the one with its id, and writes the whole list", async () => {
    const t = await loaded();
    for (const id of ["a", "b"]) t.state().saveDesign({ id, v: 1 } as unknown as Design);
    t.state().saveDesign({ id: "a", v: 2 } as unknown as Design);
    t.state().removeDesign("b");
    await t.state().flush();
    expect(t.state().designs).toEqual([{ id: "a", v: 2 }]);
    expect(puts(t.storage, "settings").map((c) => c.value)).toEqual([
      [{ id: "a", v: 1 }], [{ id: "b", v: 1 }, { id: "a", v: 1 }], [{ id: "a", v: 2 }, { id: "b", v: 1 }], [{ id: "a", v: 2 }],
    ]);
  });

  it("keeps an existing word in its place and puts a new one first", async () => {
    const word = (id: string, meaning = "") => ({ id, meaning }) as WordEntry;
    const t = await loaded();
    for (const id of ["a", "b", "c"]) t.state().saveWord(word(id));
    t.state().saveWord(word("b", "kitab"));
    expect(t.state().words.map((w) => [w.id, w.meaning])).toEqual([["c", ""], ["b", "kitab"], ["a", ""]]);
    t.state().removeWord("c");
    await t.state().flush();
    expect(t.storage.stored<WordEntry[]>("settings", "words")!.map((w) => w.id)).toEqual(["b", "a"]);
  });
});
