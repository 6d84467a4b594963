// @vitest-environment jsdom
// The reader's search over time: the pause after typing, abort on a new query, results kept after
// an error, and which notice the line under the bar shows meanwhile.
import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SearchablePdf } from "./searchDocument";
import { searchNotice } from "./searchNotice";
import { useDocumentSearch } from "./useDocumentSearch";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

// A PDF whose pages answer only when the test lets them; page `failAt` cannot be read.
function controlledPdf(texts: string[], failAt = 0) {
  const waiting: (() => void)[] = [];
  const pdf: SearchablePdf = {
    numPages: texts.length,
    getPage: async (page) => ({
      getTextContent: () =>
        new Promise((resolve, reject) => {
          waiting.push(() => (page === failAt ? reject(new Error("unreadable")) : resolve({ items: [{ str: texts[page - 1] }] })));
        }),
    }),
  };
  const answerAll = async () => {
    for (let round = 0; round < 200 && (waiting.length > 0 || round < 3); round++) {
      waiting.splice(0).forEach((answer) => answer());
      await act(async () => {
        await vi.advanceTimersByTimeAsync(1);
      });
    }
  };
  return { pdf, answerAll };
}

const texts = Array.from({ length: 30 }, (_, i) => (i === 4 || i === 24 ? `river page ${i + 1}` : `stone page ${i + 1}`));

describe("searching a converted book", () => {
  it("searches 150 ms after the last keystroke, and no notice shows before that", async () => {
    const pages = ["<p>The river</p>", "<p>stone</p>", "<p>River end</p>"];
    const { result } = renderHook(() => useDocumentSearch(null, pages));
    act(() => result.current.setQuery("riv"));
    await act(() => vi.advanceTimersByTimeAsync(100));
    act(() => result.current.setQuery("river"));
    await act(() => vi.advanceTimersByTimeAsync(100));
    expect(result.current.pending).toBe(true);
    expect(searchNotice(result.current.query, result.current, false)).toBe("none");
    await act(() => vi.advanceTimersByTimeAsync(100));
    expect(result.current.results.map((r) => r.page)).toEqual([1, 3]);
    expect(result.current.searching).toBe(false);
    act(() => result.current.setQuery("glacier"));
    await act(() => vi.advanceTimersByTimeAsync(200));
    expect(searchNotice(result.current.query, result.current, false)).toBe("noMatches");
  });

  it("starts no search for a query of spaces, and shows no notice for it", async () => {
    const { result } = renderHook(() => useDocumentSearch(null, ["<p>a b</p>"]));
    act(() => result.current.setQuery("   "));
    expect(result.current.pending).toBe(false);
    await act(() => vi.advanceTimersByTimeAsync(500));
    expect(result.current.results).toEqual([]);
    expect(searchNotice(result.current.query, result.current, false)).toBe("none");
  });

  it("steps forward and back through the results, wrapping", async () => {
    const { result } = renderHook(() => useDocumentSearch(null, ["<p>ink</p>", "<p>ink</p>", "<p>ink</p>"]));
    act(() => result.current.setQuery("ink"));
    await act(() => vi.advanceTimersByTimeAsync(200));
    let stepped: number | undefined;
    act(() => {
      stepped = result.current.step(-1)?.page;
    });
    expect([stepped, result.current.index]).toEqual([3, 2]);
    act(() => {
      stepped = result.current.step(1)?.page;
    });
    expect([stepped, result.current.index]).toEqual([1, 0]);
  });
});

describe("searching a PDF", () => {
  it("is searching at once, starts 250 ms later and reports as it goes", async () => {
    const { pdf, answerAll } = controlledPdf(texts);
    const { result } = renderHook(() => useDocumentSearch(pdf, []));
    act(() => result.current.setQuery("River"));
    expect(result.current.searching).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(250));
    await answerAll();
    expect(result.current.results.map((r) => r.page)).toEqual([5, 25]);
    expect(result.current.searching).toBe(false);
    expect(searchNotice(result.current.query, result.current, true)).toBe("result");
  });

  it("aborts the running search on a new query: only the new query's results arrive", async () => {
    const { pdf, answerAll } = controlledPdf(texts);
    const { result } = renderHook(() => useDocumentSearch(pdf, []));
    act(() => result.current.setQuery("river"));
    await act(() => vi.advanceTimersByTimeAsync(250));
    act(() => result.current.setQuery("stone page 2"));
    expect(result.current.results).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(250));
    await answerAll();
    expect(result.current.results.map((r) => r.page)).toEqual([2, 20, 21, 22, 23, 24, 26, 27, 28, 29]);
  });

  it("keeps every result found before a page that cannot be read, and stops searching", async () => {
    const { pdf, answerAll } = controlledPdf(texts, 27);
    const { result } = renderHook(() => useDocumentSearch(pdf, []));
    act(() => result.current.setQuery("river"));
    await act(() => vi.advanceTimersByTimeAsync(250));
    await answerAll();
    // Page 25 was found after the last report at page 20.
    expect(result.current.results.map((r) => r.page)).toEqual([5, 25]);
    expect([result.current.searching, result.current.failed]).toEqual([false, true]);
  });

  it("says a PDF may be scanned only when none of its pages held text", async () => {
    const scanned = controlledPdf(["", "", ""]);
    const { result } = renderHook(() => useDocumentSearch(scanned.pdf, []));
    act(() => result.current.setQuery("river"));
    await act(() => vi.advanceTimersByTimeAsync(250));
    await scanned.answerAll();
    expect(searchNotice(result.current.query, result.current, true)).toBe("noText");

    const text = controlledPdf(texts);
    const second = renderHook(() => useDocumentSearch(text.pdf, []));
    act(() => second.result.current.setQuery("glacier"));
    await act(() => vi.advanceTimersByTimeAsync(250));
    await text.answerAll();
    expect(searchNotice(second.result.current.query, second.result.current, true)).toBe("noMatches");
  });
});
