// Page and zoom limits, the percentage read, and the local copies of positions and the active book.
import { describe, expect, it } from "vitest";
import {
  clampPage,
  clampZoom,
  loadLocalProgress,
  progressPercent,
  readActiveBook,
  saveLocalProgress,
  writeActiveBook,
  localProgressIds,
  type LocalStore,
} from "./progress";
import { createMemoryLocal as memoryLocal } from "./memoryStorage";
import { defaultProgress } from "./records";

describe("clampPage", () => {
  it.each([
    [0, 10, 1],
    [-3, 10, 1],
    [2.5, 10, 3],
    [2.49, 10, 2],
    [11, 10, 10],
    [Number.NaN, 10, 1],
    [Number.POSITIVE_INFINITY, 10, 1],
    [5, 0, 1],
    [1, 1, 1],
  ])("page %s of %s is %s", (page, count, expected) => {
    expect(clampPage(page, count)).toBe(expected);
  });
});

describe("clampZoom", () => {
  it.each([
    [20, 8],
    [0.01, 0.1],
    [1.5, 1.5],
    [Number.NaN, 1],
  ])("zoom %s is %s", (zoom, expected) => {
    expect(clampZoom(zoom)).toBe(expected);
  });
});

describe("progressPercent", () => {
  it.each([
    [1, 10, 0],
    [10, 10, 100],
    [4, 10, 33],
    [5, 9, 50],
    [1, 1, 0],
    [2, 3, 50],
    [40, 10, 100],
  ])("page %s of %s is %s%%", (page, pageCount, expected) => {
    expect(progressPercent({ pageCount, progress: { ...defaultProgress, page } })).toBe(expected);
  });
});

describe("local positions", () => {
  const valid = { page: 4, offset: 0.5, zoom: 1.25, mode: "single", fit: "page" };
  it.each([
    ["a valid position", JSON.stringify(valid), valid],
    ["extra fields taken as they are", JSON.stringify({ ...valid, fit: "odd", extra: 1 }), { ...valid, fit: "odd", extra: 1 }],
    ["an unknown mode", JSON.stringify({ ...valid, mode: "scroll" }), undefined],
    ["a page that is text", JSON.stringify({ ...valid, page: "4" }), undefined],
    ["a missing zoom", JSON.stringify({ page: 4, mode: "single" }), undefined],
    ["text that is not JSON", "{page:4", undefined],
    ["JSON null", "null", undefined],
    ["an array", "[4]", undefined],
  ])("loads %s", (_name, text, expected) => {
    expect(loadLocalProgress("b1", memoryLocal({ "progress:b1": text }))).toEqual(expected);
  });

  it("gives nothing when no position was saved or local storage is unavailable", () => {
    expect(loadLocalProgress("b1", memoryLocal())).toBeUndefined();
    const broken: LocalStore = {
      getItem: () => {
        throw new Error("SecurityError");
      },
      setItem: () => {},
      removeItem: () => {},
    };
    expect(loadLocalProgress("b1", broken)).toBeUndefined();
    expect(readActiveBook(broken)).toBeNull();
  });

  it("lists the books with a local position in one walk over the keys", () => {
    const local = memoryLocal({ "progress:b1": "{}", activeBook: "b1", "progress:b7": "x", "timer:progress:b9": "{}" });
    expect(localProgressIds(local)).toEqual(new Set(["b1", "b7"]));
    // A store that cannot list its keys, or fails to, is asked book by book instead.
    expect(localProgressIds({ getItem: () => null, setItem: () => {}, removeItem: () => {} })).toBeUndefined();
    const failing = Object.assign(memoryLocal({ "progress:b1": "{}" }), {
      key: () => {
        throw new Error("SecurityError");
      },
    });
    expect(localProgressIds(failing)).toBeUndefined();
  });

  it("saves under progress:<bookId> and reads it back", () => {
    const local = memoryLocal();
    saveLocalProgress("b2", { ...defaultProgress, page: 7 }, local);
    expect(local.entries.get("progress:b2")).toBe(JSON.stringify({ ...defaultProgress, page: 7 }));
    expect(loadLocalProgress("b2", local)?.page).toBe(7);
  });

  it("remembers and forgets the active book", () => {
    const local = memoryLocal();
    writeActiveBook("b3", local);
    expect(local.entries.get("activeBook")).toBe("b3");
    writeActiveBook(null, local);
    expect(local.entries.has("activeBook")).toBe(false);
  });
});
