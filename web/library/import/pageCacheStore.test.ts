// Where a converted book's pages are kept, on both paths (the host's commands against the in-memory
// host, the browser database against fake-indexeddb, in the node environment so blobs keep their
// bytes): kept beside the book, read back, never kept without a book, gone when the book file is
// replaced or removed.
import { IDBFactory } from "fake-indexeddb";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { resetBrowserDbForTesting } from "../../core/browserDb";
import { createFakeHost, installFakeHost } from "../../core/fakeHost";
import { setDesktopHostForTesting } from "../../core/hostPath";
import { storageClient } from "../../core/storageClient";
import { pageCacheStore } from "./pageCacheStore";

const id = "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b";
const book = new TextEncoder().encode("# Kitab");
const pages = new Uint8Array([86, 65, 82, 0, 255, 1]);

function behaviour() {
  it("keeps the pages beside the book and reads them back; none kept reads as none", async () => {
    await storageClient.saveFile(id, book, "md");
    expect(await pageCacheStore.read(id)).toBeUndefined();
    await pageCacheStore.write(id, pages);
    expect(await pageCacheStore.read(id)).toEqual(pages);
    expect(await storageClient.readFile(id)).toEqual(book);
  });

  it("keeps nothing for a book without a file", async () => {
    await pageCacheStore.write(id, pages).catch(() => {});
    expect(await pageCacheStore.read(id)).toBeUndefined();
  });

  it.each([
    ["the book file replaced (an import again, a restore)", () => storageClient.saveFile(id, book, "md")],
    ["the book removed", () => storageClient.deleteFile(id)],
  ])("forgets the pages once %s", async (_name, change) => {
    await storageClient.saveFile(id, book, "md");
    await pageCacheStore.write(id, pages);
    await change();
    expect(await pageCacheStore.read(id)).toBeUndefined();
  });
}

describe("kept pages in the desktop host", () => {
  let uninstall = () => {};
  beforeEach(() => {
    uninstall = installFakeHost(createFakeHost());
    setDesktopHostForTesting(true);
  });
  afterEach(() => {
    setDesktopHostForTesting(false);
    uninstall();
  });
  behaviour();
});

describe("kept pages in a plain browser", () => {
  beforeEach(async () => {
    await resetBrowserDbForTesting();
    globalThis.indexedDB = new IDBFactory();
  });
  behaviour();
});
