// The store over the real storage client on both paths: what one page writes, the next page start
// reads back, through the host's commands and through the browser database.
import { IDBFactory } from "fake-indexeddb";
import { afterEach, describe, expect, it } from "vitest";
import { resetBrowserDbForTesting } from "./browserDb";
import { createFakeHost, installFakeHost } from "./fakeHost";
import { setDesktopHostForTesting } from "./hostPath";
import { createMemoryLocal } from "./memoryStorage";
import { makeBook, makeSnapshot } from "./records";
import { storageClient } from "./storageClient";
import { createAppStore } from "./store";

const paths = [
  [
    "desktop host",
    () => {
      const uninstall = installFakeHost(createFakeHost());
      setDesktopHostForTesting(true);
      return () => {
        setDesktopHostForTesting(false);
        uninstall();
      };
    },
  ],
  [
    "plain browser",
    () => {
      globalThis.indexedDB = new IDBFactory();
      return () => void resetBrowserDbForTesting();
    },
  ],
] as const;

describe.each(paths)("store over the %s path", (_name, install) => {
  let uninstall = () => {};
  afterEach(() => uninstall());

  it("keeps a library, its position and settings from one start to the next", async () => {
    uninstall = install();
    const local = createMemoryLocal();
    const first = createAppStore({ storage: storageClient, local: () => local }).useAppStore.getState;
    const book = makeBook({ title: "Divan", hash: "a".repeat(64), size: 4, pageCount: 20 });
    await first().initialize();
    await storageClient.saveFile(book.id, new Uint8Array([37, 80, 68, 70]));
    await first().addBook(book);
    await first().addSnapshot(makeSnapshot({ bookId: book.id, page: 2, image: "data:image/png;base64,AA==" }));
    first().setActive(book.id);
    first().setProgress(book.id, { page: 7 });
    first().setPreferences({ language: "en" });
    first().tick(5);
    await first().flush();
    expect(first().persistenceError).toBe(false);

    // The next start, with the local copy of the position gone, reads everything from storage.
    local.entries.delete(`progress:${book.id}`);
    const second = createAppStore({ storage: storageClient, local: () => local }).useAppStore.getState;
    await second().initialize();
    expect(second().books).toHaveLength(1);
    expect(second().books[0]).toMatchObject({ id: book.id, status: "reading", progress: { page: 7 } });
    expect(second()).toMatchObject({ activeId: book.id, preferences: { language: "en" } });
    expect(second().snapshots).toHaveLength(1);
    expect(Object.values(second().stats)[0]).toMatchObject({ seconds: 5, books: { [book.id]: 5 } });

    await second().removeBook(book.id);
    const third = createAppStore({ storage: storageClient, local: () => local }).useAppStore.getState;
    await third().initialize();
    expect([third().books, third().snapshots, third().activeId]).toEqual([[], [], null]);
    await expect(storageClient.readFile(book.id)).rejects.toThrow();
  });
});
