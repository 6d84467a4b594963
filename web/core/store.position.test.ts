// The open book's position beside its record: what a scroll step changes, when it is folded into
// the record and written, and the same merged record for selectors.
import { describe, expect, it } from "vitest";
import type { Book } from "./records";
import { currentBook, withPosition } from "./store";
import { book, loaded, puts } from "./storeTestKit";

describe("the open book's position beside its record", () => {
  it("a scroll replaces no record, and the flush folds the latest position in and writes it once", async () => {
    const a = book("a");
    const b = book("b");
    const t = await loaded(a, b);
    const books = t.state().books;
    for (const offset of [0.1, 0.2, 0.3]) t.state().setProgress(a.id, { offset });
    t.state().setProgress(a.id, { page: 4 });
    expect(t.state().books).toBe(books);
    expect(currentBook(t.state(), a.id)!.progress).toMatchObject({ page: 4, offset: 0.3 });
    expect(currentBook(t.state(), b.id)).toBe(books[1]);
    await t.state().flush();
    expect(t.state().position).toBeNull();
    expect(t.state().books[0].progress).toMatchObject({ page: 4, offset: 0.3 });
    expect(t.state().books[1]).toBe(books[1]);
    expect(puts(t.storage)).toHaveLength(1);
    expect(t.storage.stored<Book>("books", a.id)!.progress).toMatchObject({ page: 4, offset: 0.3 });
  });

  it("gives selectors the same record while neither the record nor the position changes", async () => {
    const a = book("a");
    const t = await loaded(a);
    t.state().setProgress(a.id, { page: 2 });
    const first = withPosition(t.state(), t.state().books[0]);
    expect(withPosition(t.state(), t.state().books[0])).toBe(first);
    t.state().setProgress(a.id, { page: 3 });
    expect(withPosition(t.state(), t.state().books[0])).not.toBe(first);
    expect(withPosition(t.state(), t.state().books[0]).progress.page).toBe(3);
  });

  it.each([
    ["closing the book", (t: Awaited<ReturnType<typeof loaded>>) => t.state().setActive(null)],
    ["another book's position", (t: Awaited<ReturnType<typeof loaded>>) => t.state().setProgress(t.state().books[1].id, { page: 2 })],
    ["a change of the record", (t: Awaited<ReturnType<typeof loaded>>) => t.state().updateBook(t.state().books[0].id, { favorite: true })],
  ])("%s folds the position into the record", async (_name, change) => {
    const a = book("a");
    const t = await loaded(a, book("b"));
    t.state().setActive(a.id);
    t.state().setProgress(a.id, { page: 5 });
    change(t);
    expect(t.state().books[0].progress.page).toBe(5);
    expect(t.state().position?.id).not.toBe(a.id);
    await t.state().flush();
    expect(t.storage.stored<Book>("books", a.id)!.progress.page).toBe(5);
  });

  it("a record change of the open book writes its latest position with it, before any flush", async () => {
    const a = book("a");
    const t = await loaded(a);
    t.state().setProgress(a.id, { page: 7 });
    t.state().updateBook(a.id, { favorite: true });
    await t.handle.enqueueWrite(async () => {});
    expect(t.storage.stored<Book>("books", a.id)).toMatchObject({ favorite: true, progress: { page: 7 } });
  });

  it("a position set while a flush is being written is kept for the next one", async () => {
    const a = book("a");
    const t = await loaded(a);
    t.state().setProgress(a.id, { page: 2 });
    const release = t.storage.holdWhen((c) => c.op === "put");
    const flushed = t.state().flush();
    t.state().setProgress(a.id, { page: 3 });
    release();
    await flushed;
    expect(t.storage.stored<Book>("books", a.id)!.progress.page).toBe(2);
    await t.state().flush();
    expect(t.storage.stored<Book>("books", a.id)!.progress.page).toBe(3);
    expect(t.state().books[0].progress.page).toBe(3);
  });
});
