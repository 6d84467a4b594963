// Searching a book: letter-case folding with its map back to the text, the converted book's results
// and snippets, the PDF search's reports, abort and errors, and stepping through the results.
import { describe, expect, it } from "vitest";
import { foldNeedle, foldText, sourceSpan } from "./foldText";
import { searchPdf, searchablePages, searchTextPages, steppedIndex, type SearchablePdf, type SearchReport } from "./searchDocument";

describe("folding letter case", () => {
  it.each([
    ["ordinary text keeps its positions", "Slow Reading", "slow reading", [5, 12], [5, 12]],
    ["a dotted capital I folds to a plain i", "İstanbul", "istanbul", [0, 8], [0, 8]],
    ["positions after a dotted capital map back to their letters", "İİ ink", "ii ink", [3, 6], [3, 6]],
    ["a match inside the folded capital covers the capital", "aİb", "aib", [1, 2], [1, 2]],
    ["letters beyond the basic plane stay whole", "İ𝒜x", "i𝒜x", [1, 3], [1, 3]],
  ])("%s", (_name, source, folded, span, expected) => {
    const result = foldText(source);
    expect(result.text).toBe(folded);
    const back = sourceSpan(result, span[0], span[1]);
    expect([back.start, back.end]).toEqual(expected);
  });

  it("folds a query the way it folds a page", () => {
    expect(foldNeedle("İSTANBUL")).toBe("istanbul");
    expect(foldNeedle("Dünya")).toBe("dünya");
  });
});

describe("searching a converted book", () => {
  const pages = (texts: string[]) => searchablePages(texts);

  it.each([
    ["five matches on page 3 and one on page 8 give pages 3 and 8", Array.from({ length: 9 }, (_, i) => (i === 2 ? "ink ".repeat(5) : i === 7 ? "one ink" : "water")), "ink", [3, 8]],
    ["a query of another letter case matches", ["The Slow River"], "slow river", [1]],
    ["a miss gives nothing", ["The Slow River"], "glacier", []],
    ["a blank query gives nothing", ["The Slow River"], "", []],
  ])("%s", (_name, texts, query, expected) => {
    expect(searchTextPages(pages(texts), query).map((r) => r.page)).toEqual(expected);
  });

  it("cuts a snippet 45 characters before and 80 after the match, runs of whitespace made one space", () => {
    const before = "b".repeat(60);
    const after = "a".repeat(100);
    const [result] = searchTextPages(pages([`${before}\n\n  river${after}`]), "RIVER");
    expect(result.snippet).toBe(`${"b".repeat(41)} river${"a".repeat(80)}`);
    // A match 10 characters in starts the snippet at the page's first character.
    expect(searchTextPages(pages(["0123456789river and more"]), "river")[0].snippet).toBe("0123456789river and more");
  });

  it("slices a snippet at the page's own characters when a dotted capital precedes the match", () => {
    const text = `${"İ".repeat(50)}river${"x".repeat(90)}`;
    const [result] = searchTextPages(pages([text]), "river");
    expect(result.snippet).toBe(`${"İ".repeat(45)}river${"x".repeat(80)}`);
  });
});

// A line's words as the engine gives them: one item each, 6 points a letter, a space's width apart.
function lineItems(text: string) {
  let x = 0;
  return text.split(" ").map((str) => {
    const item = { str, transform: [12, 0, 0, 12, x, 700], width: 6 * str.length, height: 12 };
    x += 6 * (str.length + 1);
    return item;
  });
}

// A PDF of page texts; a page given as an Error cannot be read. `requests` logs what the engine was asked, in order.
function fakePdf(texts: (string | Error)[], asked: number[] = [], requests: string[] = []): SearchablePdf {
  return {
    numPages: texts.length,
    getPage: async (page) => {
      asked.push(page);
      requests.push(`page ${page}`);
      return {
        getTextContent: async () => {
          requests.push(`text ${page}`);
          const text = texts[page - 1];
          if (text instanceof Error) throw text;
          return { items: lineItems(text).concat([{ type: "beginMarkedContent" } as never]) };
        },
      };
    },
  };
}

describe("searching a PDF", () => {
  const texts = Array.from({ length: 25 }, (_, i) => (i % 6 === 2 ? `page ${i + 1} holds the River` : `page ${i + 1}`));

  it("reports the first match at once, then after every tenth page and once more when done", async () => {
    const reports: SearchReport[] = [];
    await searchPdf(fakePdf(texts), "river", new AbortController().signal, (report) => reports.push(report));
    expect(reports.map((r) => [r.results.map((x) => x.page), r.done])).toEqual([
      [[3], false],
      [[3, 9], false],
      [[3, 9, 15], false],
      [[3, 9, 15, 21], true],
    ]);
    // The snippet is the page's reading: a space where the items stand a space apart, none after the last.
    expect(reports[3].results[0].snippet).toBe("page 3 holds the River");
    expect(reports.every((r) => r.sawText)).toBe(true);
    // Earlier reports are copies, not the list that grows.
    expect(reports[0].results).not.toBe(reports[3].results);
  });

  it("stops at once, without a report, when aborted", async () => {
    const controller = new AbortController();
    const reports: SearchReport[] = [];
    const asked: number[] = [];
    await searchPdf(fakePdf(texts, asked), "river", controller.signal, (report) => {
      reports.push(report);
      controller.abort();
    });
    expect(reports).toHaveLength(1);
    // The pages asked for ahead stay few.
    expect(Math.max(...asked)).toBeLessThanOrEqual(17);
  });

  it("asks for the first page's text before any page read ahead of it", async () => {
    const requests: string[] = [];
    await searchPdf(fakePdf(texts, [], requests), "river", new AbortController().signal, () => {});
    expect(requests.slice(0, 3)).toEqual(["page 1", "text 1", "page 2"]);
    expect(requests.filter((r) => r.startsWith("text"))).toEqual(texts.map((_, i) => `text ${i + 1}`));
  });

  it("ends with the page's error after a last report of everything found before it", async () => {
    const broken = [...texts.slice(0, 16), new Error("bad page"), ...texts.slice(17)];
    const reports: SearchReport[] = [];
    await expect(searchPdf(fakePdf(broken), "river", new AbortController().signal, (report) => reports.push(report))).rejects.toThrow("bad page");
    expect(reports.map((r) => [r.results.map((x) => x.page), r.done])).toEqual([
      [[3], false],
      [[3, 9], false],
      [[3, 9, 15], false],
    ]);
  });

  it.each([
    ["no page had text at all", ["", " ", ""]],
    // Glyphs the producer mapped to no letters: read as no text, never matched as garbage.
    ["every page's glyphs have no letters", ["\ue001\ue002 \ue003", "\ufffd\ufffd"]],
  ])("says when %s", async (_name, texts) => {
    const reports: SearchReport[] = [];
    await searchPdf(fakePdf(texts), "\ue001", new AbortController().signal, (report) => reports.push(report));
    expect(reports).toEqual([{ results: [], done: true, sawText: false }]);
  });
});

describe("stepping through results", () => {
  it.each([
    ["forward from the last wraps to the first", 3, 1, 4, 0],
    ["back from the first wraps to the last", 0, -1, 4, 3],
    ["forward from the first goes to the second", 0, 1, 4, 1],
    ["without results stays at 0", 0, 1, 0, 0],
  ])("%s", (_name, index, delta, count, expected) => {
    expect(steppedIndex(index, delta, count)).toBe(expected);
  });
});
