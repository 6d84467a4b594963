// Both storage paths: the host commands (against the in-memory host) and the browser database
// (against fake-indexeddb, in the node environment so blobs keep their bytes).
import { IDBFactory } from "fake-indexeddb";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { browserDbName, browserStores, openBrowserDb, resetBrowserDbForTesting } from "./browserDb";
import { createFakeHost, installFakeHost, type FakeHost } from "./fakeHost";
import { setDesktopHostForTesting } from "./hostPath";
import { makeBook } from "./records";
import { listParts, storageClient } from "./storageClient";

const book = makeBook({ title: "Qutadghu Bilig", hash: "ab".repeat(32), size: 3, pageCount: 12 });

// Behaviour both paths must share.
function sharedBehaviour() {
  it("gives nothing for a missing key", async () => {
    expect(await storageClient.get("settings", "preferences")).toBeUndefined();
  });

  it("lists a record at once after it was put, and replaces it on a second put", async () => {
    await storageClient.put("books", book.id, book);
    expect(await storageClient.all("books")).toEqual([book]);
    const renamed = { ...book, title: "Divan" };
    await storageClient.put("books", book.id, renamed);
    expect(await storageClient.all("books")).toEqual([renamed]);
    expect(await storageClient.get("books", book.id)).toEqual(renamed);
  });

  it("leaves out fields set to nothing", async () => {
    await storageClient.put("books", book.id, { ...book, status: undefined });
    expect(Object.keys((await storageClient.get<Record<string, unknown>>("books", book.id))!)).not.toContain("status");
  });

  it("removes a record", async () => {
    await storageClient.put("settings", "stats", { "2025-03-01": { seconds: 5, pages: [] } });
    await storageClient.remove("settings", "stats");
    expect(await storageClient.get("settings", "stats")).toBeUndefined();
  });

  it("keeps book bytes exactly, empty ones included, and deletes them", async () => {
    const cases = [new Uint8Array([0, 1, 127, 128, 255]), new Uint8Array(0), new Uint8Array(70_000).fill(7)];
    for (const bytes of cases) {
      await storageClient.saveFile(book.id, bytes);
      expect(Array.from(await storageClient.readFile(book.id))).toEqual(Array.from(bytes));
    }
    await storageClient.deleteFile(book.id);
    await expect(storageClient.readFile(book.id)).rejects.toThrow();
  });
}

describe("storage client inside the desktop host", () => {
  let host: FakeHost;
  let uninstall: () => void;
  beforeEach(() => {
    host = createFakeHost();
    uninstall = installFakeHost(host);
    setDesktopHostForTesting(true);
  });
  afterEach(() => {
    setDesktopHostForTesting(false);
    uninstall();
  });

  sharedBehaviour();

  it("calls the host commands with their argument keys", async () => {
    const bytes = new Uint8Array([37, 80, 68, 70]);
    await storageClient.put("settings", "preferences", { language: "en" });
    await storageClient.get("settings", "preferences");
    await storageClient.all("snapshots");
    await storageClient.remove("snapshots", "s1");
    await storageClient.saveFile(book.id, bytes);
    await storageClient.saveFile(book.id, bytes, "epub");
    await storageClient.readFile(book.id);
    await storageClient.deleteFile(book.id);
    expect(host.calls.map(({ name, args }) => [name, args])).toEqual([
      ["store_put", { collection: "settings", id: "preferences", value: '{"language":"en"}' }],
      ["store_get", { collection: "settings", id: "preferences" }],
      ["store_list", { collection: "snapshots", records: "values" }],
      ["store_delete", { collection: "snapshots", id: "s1" }],
      ["file_put", { id: book.id, data: bytes, format: "pdf" }],
      ["file_put", { id: book.id, data: bytes, format: "epub" }],
      ["file_get", { id: book.id }],
      ["file_delete", { id: book.id }],
    ]);
  });

  it("asks for the library's list in messages, the parts of one listing, and for a backup's, covers and all, as a body", async () => {
    await storageClient.all("books");
    await storageClient.all("books", { storedCovers: true });
    const [first, ...rest] = host.calls.slice(0, listParts);
    const listing = first.args.listing;
    expect(typeof listing).toBe("string");
    expect([first, ...rest].map(({ args, options }) => [args, options])).toEqual(
      Array.from({ length: listParts }, (_, part) => [{ collection: "books", records: "values", listing, part, parts: listParts }, undefined]),
    );
    expect(host.calls.slice(listParts).map(({ args, options }) => [args, options])).toEqual([
      [{ collection: "books", records: "values", covers: "stored" }, { largeResult: true }],
    ]);
    await storageClient.all("books");
    expect(host.calls[listParts + 1].args.listing).not.toBe(listing);
  });

  it("joins the library's parts in the stored order, whether fewer books than parts or many more", async () => {
    for (const count of [0, 1, listParts - 1, listParts * 3 + 2]) {
      host.records.clear();
      const books = Array.from({ length: count }, (_, i) => makeBook({ title: `کىتاب ${i}`, hash: String(i).padStart(64, "0"), size: i, pageCount: 1 }));
      for (const b of books) await storageClient.put("books", b.id, b);
      expect((await storageClient.all<typeof book>("books")).map((b) => b.title)).toEqual(books.map((b) => b.title));
    }
  });

  it("rejects the library's list with the host's text when one part fails", async () => {
    await storageClient.put("books", book.id, book);
    host.failNext("store_list", "database is locked");
    await expect(storageClient.all("books")).rejects.toThrow("database is locked");
  });

  it("sends book bytes raw and asks for them back raw", async () => {
    await storageClient.saveFile(book.id, new Uint8Array([1, 2]));
    await storageClient.readFile(book.id);
    expect(host.calls[0].args.data).toBeInstanceOf(Uint8Array);
    expect(host.calls[1].options).toEqual({ bytesResult: true });
  });

  it.each([
    ["null", null],
    ["an empty text", ""],
  ])("reads %s from store_get as no record", async (_name, answer) => {
    host.invoke = async () => answer;
    expect(await storageClient.get("settings", "stats")).toBeUndefined();
  });

  it("passes the host's error text on unchanged", async () => {
    host.failNext("store_put", "UNIQUE constraint failed: bookmarks.id");
    await expect(storageClient.put("books", book.id, book)).rejects.toThrow("UNIQUE constraint failed: bookmarks.id");
  });

  it("rejects a stored text that is not JSON", async () => {
    host.records.set("settings", new Map([["stats", "{broken"]]));
    await expect(storageClient.get("settings", "stats")).rejects.toThrow(SyntaxError);
    await expect(storageClient.all("settings")).rejects.toThrow(SyntaxError);
  });
});

describe("storage client in a plain browser", () => {
  beforeEach(async () => {
    await resetBrowserDbForTesting();
    globalThis.indexedDB = new IDBFactory();
  });

  sharedBehaviour();

  it("creates the five stores of version 1", async () => {
    const db = await openBrowserDb();
    expect([db.name, db.version]).toEqual([browserDbName, 1]);
    expect([...db.objectStoreNames].sort()).toEqual([...browserStores].sort());
  });

  it("opens the database once per page", async () => {
    expect(await openBrowserDb()).toBe(await openBrowserDb());
  });

  it("keeps a failed opening failed", async () => {
    const factory = globalThis.indexedDB;
    delete (globalThis as { indexedDB?: IDBFactory }).indexedDB;
    await expect(storageClient.all("books")).rejects.toThrow();
    globalThis.indexedDB = factory;
    await expect(storageClient.all("books")).rejects.toThrow();
  });

  it("rejects a missing book file with PDF_MISSING", async () => {
    await expect(storageClient.readFile(book.id)).rejects.toThrow("PDF_MISSING");
  });

  it("stores a copy of the bytes, not the caller's array", async () => {
    const bytes = new Uint8Array([1, 2, 3]);
    await storageClient.saveFile(book.id, bytes);
    bytes[0] = 9;
    expect(Array.from(await storageClient.readFile(book.id))).toEqual([1, 2, 3]);
  });

  it("lists records in key order", async () => {
    for (const id of ["c", "a", "b"]) await storageClient.put("reading_sessions", id, { id });
    expect(await storageClient.all("reading_sessions")).toEqual([{ id: "a" }, { id: "b" }, { id: "c" }]);
  });
});
