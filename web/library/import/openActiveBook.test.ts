// Opening the active book again from its stored file: corrected page counts, abandoned openings,
// failures and the password remembered from the import.
import { describe, expect, it } from "vitest";
import { makeBook, type Book } from "../../core/records";
import type { BookPatch } from "../../core/store";
import type { LoadedBookDocument } from "../../core/shell/slots";
import type { PdfDocument } from "../pdf/engine";
import type { ImportDeps } from "./importDeps";
import { createBookOpener } from "./openActiveBook";
import { coded } from "./importToast";
import { createKeptPages } from "./keptPages";
import { memoryPageCache } from "./pageCacheTestKit";

function opener(overrides: Partial<ImportDeps>, books: Book[], whenImportIdle?: () => Promise<void>) {
  const seen = { patches: [] as [string, BookPatch][], toasts: [] as string[], busy: [] as string[], prompts: 0 };
  let busy = "";
  const deps = {
    store: () => ({ books, addBook: async () => {}, setActive: () => {}, updateBook: (id: string, patch: BookPatch) => void seen.patches.push([id, patch]) }),
    storage: { saveFile: async () => {}, readFile: async () => new Uint8Array([1]), deleteFile: async () => {} },
    loadDocument: async () => ({ pages: ["<p>1</p>", "<p>2</p>", "<p>3</p>"], outline: [{ title: "One", page: 1, level: 0 }], title: "", author: "" }),
    openPdf: async () => ({}) as PdfDocument,
    promptPassword: async () => {
      seen.prompts += 1;
      throw coded("CANCELED");
    },
    currentPrompt: () => undefined,
    withdrawPrompt: () => {},
    showToast: (key: string) => void seen.toasts.push(key),
    setBusyKey: (key: string) => {
      busy = key;
      seen.busy.push(key);
    },
    busyKey: () => busy,
    passwords: new Map<string, string>(),
    log: () => {},
    keptPages: createKeptPages(memoryPageCache(), () => {}),
    ...overrides,
  } as unknown as ImportDeps;
  return { open: createBookOpener(deps, whenImportIdle), seen };
}

const textBook = (pageCount: number, page: number) => {
  const book = makeBook({ title: "Notes", hash: "h", size: 1, pageCount, format: "txt" });
  return { ...book, progress: { ...book.progress, page } };
};

async function openOnce(open: ReturnType<typeof opener>["open"], book: Book, superseded = () => false) {
  const loaded: LoadedBookDocument[] = [];
  const release = open({ book, loaded: (d) => void loaded.push(d), superseded });
  await new Promise((resolve) => setTimeout(resolve, 0));
  return { loaded, release };
}

describe("openActiveBook during an import batch", () => {
  it("waits for the batch: a book made active and then replaced is never read, the last one opens after", async () => {
    let endBatch = () => {};
    const batch = new Promise<void>((resolve) => (endBatch = resolve));
    const reads: string[] = [];
    const first = textBook(3, 1);
    const last = { ...textBook(3, 1), id: "last" };
    const { open, seen } = opener(
      { storage: { saveFile: async () => {}, readFile: async (id: string) => (reads.push(id), new Uint8Array([1])), deleteFile: async () => {} } },
      [first, last],
      () => batch,
    );
    let firstReplaced = false;
    const early = await openOnce(open, first, () => firstReplaced);
    firstReplaced = true;
    early.release();
    const late = await openOnce(open, last);
    expect([reads, seen.busy]).toEqual([[], []]);
    endBatch();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(reads).toEqual(["last"]);
    expect(late.loaded.map((d) => d.bookId)).toEqual(["last"]);
    expect(early.loaded).toEqual([]);
  });
});

describe("openActiveBook", () => {
  it.each([
    ["more pages than stored keeps the page", 2, 2, { pageCount: 3, page: 2 }],
    ["fewer pages than stored pulls the page in", 7, 6, { pageCount: 3, page: 3 }],
    ["the same count writes nothing", 3, 3, undefined],
  ])("%s", async (_name, stored, page, expected) => {
    const book = textBook(stored, page);
    const { open, seen } = opener({}, [book]);
    const { loaded } = await openOnce(open, book);
    expect(loaded.map((d) => d.textPages?.length)).toEqual([3]);
    expect(seen.patches.map(([, p]) => ({ pageCount: p.pageCount, page: p.progress?.page }))).toEqual(expected ? [expected] : []);
    expect(seen.busy).toEqual(["loading", ""]);
  });

  it("hands the reader the page order the book declares", async () => {
    const book = textBook(3, 1);
    const declared = async () => ({ pages: ["<p>1</p>", "<p>2</p>", "<p>3</p>"], outline: [], title: "", author: "", pageDirection: "rtl" as const });
    const { loaded } = await openOnce(opener({ loadDocument: declared }, [book]).open, book);
    expect(loaded.map((d) => d.pageDirection)).toEqual(["rtl"]);
    const plain = await openOnce(opener({}, [book]).open, book);
    expect(plain.loaded.map((d) => "pageDirection" in d)).toEqual([false]);
  });

  it("drops the result of an opening that was superseded and destroys its PDF", async () => {
    let destroyed = 0;
    const doc = { loadingTask: { destroy: async () => void (destroyed += 1) } } as unknown as PdfDocument;
    const book = makeBook({ title: "P", hash: "h", size: 1, pageCount: 1, format: "pdf" });
    let superseded = false;
    let release = () => {};
    // Another book becomes active while the engine is still parsing this one.
    const openPdf = async () => {
      superseded = true;
      release();
      return doc;
    };
    const { open, seen } = opener({ openPdf }, [book]);
    release = open({ book, loaded: () => expect.fail("loaded"), superseded: () => superseded });
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(destroyed).toBe(1);
    expect(seen.busy).toEqual(["loading", ""]);
  });

  it.each([
    ["a PDF the engine cannot read", "pdf", { openPdf: async () => Promise.reject(Object.assign(new Error("bad"), { name: "InvalidPDFException" })) }, ["invalidPdf"]],
    ["a missing PDF file", "pdf", { storage: { readFile: async () => Promise.reject(new Error("PDF_MISSING")) } }, ["invalidPdf"]],
    ["a document that no longer converts", "docx", { loadDocument: async () => Promise.reject(new Error("zip")) }, ["invalidDocument"]],
    ["a closed password question", "pdf", { openPdf: async () => Promise.reject(Object.assign(new Error("pw"), { name: "PasswordException" })) }, []],
  ] as const)("%s", async (_name, format, overrides, toasts) => {
    const book = makeBook({ title: "B", hash: "h", size: 1, pageCount: 1, format });
    const { open, seen } = opener(overrides as Partial<ImportDeps>, [book]);
    const { loaded } = await openOnce(open, book);
    expect(loaded).toEqual([]);
    expect(seen.toasts).toEqual(toasts);
    expect(seen.busy).toEqual(["loading", ""]);
  });

  it("opens a protected PDF with the password remembered under the book id, without asking", async () => {
    const book = makeBook({ title: "Locked", hash: "h", size: 1, pageCount: 1, format: "pdf" });
    const passwords = new Map([[book.id, "secret"]]);
    const tried: (string | undefined)[] = [];
    const { open, seen } = opener(
      {
        passwords,
        openPdf: async (_bytes, password) => {
          tried.push(password);
          if (password !== "secret") throw Object.assign(new Error("pw"), { name: "PasswordException" });
          return {} as PdfDocument;
        },
      },
      [book],
    );
    const { loaded } = await openOnce(open, book);
    expect(tried).toEqual(["secret"]);
    expect(seen.prompts).toBe(0);
    expect(loaded).toHaveLength(1);
  });
});
