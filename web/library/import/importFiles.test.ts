// The import pipeline against fake services: batches, duplicates, stored files of failed records,
// password questions (wrong, cancelled, replaced by a second question) and PDF titles.
import { DocumentError } from "../conversion/documentErrors";
import { beforeEach, describe, expect, it } from "vitest";
import type { Book } from "../../core/records";
import { promptPassword, usePasswordPrompt } from "../../core/shell/shellState";
import type { PdfDocument } from "../pdf/engine";
import type { ImportDeps, ImportStore } from "./importDeps";
import { createImporter } from "./importFiles";
import { coded } from "./importToast";
import { createKeptPages } from "./keptPages";
import { memoryPageCache } from "./pageCacheTestKit";

const encode = (s: string) => new TextEncoder().encode(s);
const decode = (b: Uint8Array) => new TextDecoder().decode(b);
const file = (name: string, content: string) => new File([encode(content)], name);

/** A fake engine: "%PDF- lock=<pw> title=<t> author=<a>" opens with that password and that metadata. */
function fakePdf(bytes: Uint8Array, password?: string): PdfDocument {
  const text = decode(bytes);
  if (!text.startsWith("%PDF-")) throw Object.assign(new Error("Invalid PDF structure."), { name: "InvalidPDFException" });
  const field = (key: string) => text.match(new RegExp(`${key}=\\[([^\\]]*)\\]`))?.[1];
  const lock = field("lock");
  if (lock !== undefined && lock !== password) throw Object.assign(new Error("No password given"), { name: "PasswordException" });
  const info: Record<string, string> = {};
  if (field("title") !== undefined) info.Title = field("title")!;
  if (field("author") !== undefined) info.Author = field("author")!;
  return {
    numPages: Number(field("pages") ?? 1),
    getMetadata: async () => ({ info }),
    loadingTask: { destroy: async () => void destroyed.push(text) },
  } as unknown as PdfDocument;
}

let destroyed: string[];

interface Harness {
  deps: ImportDeps;
  books: Book[];
  active: (string | null)[];
  toasts: ([string, boolean] | [string, boolean, Record<string, unknown>])[];
  busy: string[];
  deleted: string[];
  saved: string[];
  prompts: boolean[];
}

function harness(overrides: Partial<ImportDeps> = {}, answers: (string | null)[] = []): Harness {
  const h = { books: [] as Book[], active: [] as (string | null)[], toasts: [] as Harness["toasts"], busy: [] as string[], deleted: [] as string[], saved: [] as string[], prompts: [] as boolean[] };
  const store: ImportStore = {
    get books() {
      return h.books;
    },
    addBook: async (book) => {
      h.books = [...h.books, book];
    },
    updateBook: () => {},
    setActive: (id) => void h.active.push(id),
  };
  const deps: ImportDeps = {
    store: () => store,
    storage: {
      saveFile: async (id) => void h.saved.push(id),
      readFile: async () => new Uint8Array(),
      deleteFile: async (id) => void h.deleted.push(id),
    },
    openPdf: async (bytes, password) => fakePdf(bytes, password),
    makePdfCover: async () => "data:image/webp;base64,AAAA",
    sha256Hex: async (bytes) => `hash-of-${decode(bytes)}`.toLowerCase(),
    drawPlaceholderCover: (_title, format) => `placeholder-${format}`,
    scaleCoverImage: async () => "scaled",
    loadDocument: async (_format, bytes) => ({ pages: [`<p>${decode(bytes)}</p>`], outline: [], title: "", author: "" }),
    keptPages: createKeptPages(memoryPageCache(), () => {}),
    promptPassword: async (wrong) => {
      h.prompts.push(wrong);
      const answer = answers.shift();
      if (answer === null || answer === undefined) throw coded("CANCELED");
      return answer;
    },
    currentPrompt: () => undefined,
    withdrawPrompt: () => {},
    t: (key) => ({ sampleTitle: "The Art of Slow Reading", sampleAuthor: "Varek Studio" })[key as string] ?? key,
    showToast: (key, error = false, values) => void h.toasts.push(values ? [key, error, values] : [key, error]),
    setBusyKey: (key, values) => void h.busy.push(values ? `${key} ${values.current}/${values.total}` : key),
    busyKey: () => "",
    fetchSample: async () => new Response(encode("%PDF- title=[Own title] pages=[6]")),
    passwords: new Map(),
    log: () => {},
    ...overrides,
  };
  return Object.assign(h, { deps });
}

beforeEach(() => {
  destroyed = [];
  usePasswordPrompt.setState({ prompt: null });
});

describe("importFiles", () => {
  it("imports two copies of a new file as one book, activated twice, with one notice", async () => {
    const h = harness();
    await createImporter(h.deps).importFiles([file("a.txt", "same"), file("copy.txt", "same")]);
    expect(h.books).toHaveLength(1);
    expect(h.active).toEqual([h.books[0].id, h.books[0].id]);
    expect(h.toasts).toEqual([["duplicate", false]]);
    expect(h.busy).toEqual(["importing", "importingCount 1/2", "importingCount 2/2", ""]);
  });

  it("deletes the stored file when its record cannot be written, and goes on with the batch", async () => {
    let calls = 0;
    const h = harness();
    const store = h.deps.store();
    const failingFirst: ImportStore = {
      ...store,
      get books() {
        return h.books;
      },
      addBook: async (book) => {
        calls += 1;
        if (calls === 1) throw new Error("disk full");
        await store.addBook(book);
      },
    };
    h.deps.store = () => failingFirst;
    await createImporter(h.deps).importFiles([file("one.md", "# One"), file("two.md", "# Two")]);
    expect(h.saved).toHaveLength(2);
    expect(h.deleted).toEqual([h.saved[0]]);
    expect(h.books.map((b) => b.id)).toEqual([h.saved[1]]);
    expect(h.toasts).toEqual([["storageError", true]]);
    expect(h.active).toEqual([h.saved[1]]);
  });

  it("names the book and the file inside it that is not well-formed, and goes on with the batch", async () => {
    const h = harness();
    h.deps.loadDocument = async (_format, bytes) => {
      if (decode(bytes) === "broken") throw new DocumentError("INVALID_DOCUMENT", "OEBPS/c2.xhtml is not well-formed XML", "OEBPS/c2.xhtml");
      return { pages: [`<p>${decode(bytes)}</p>`], outline: [], title: "", author: "" };
    };
    await createImporter(h.deps).importFiles([file("Broken.md", "broken"), file("next.md", "# Next")]);
    expect(h.toasts[0]).toEqual(["malformedPart", true, { name: "Broken.md", part: "OEBPS/c2.xhtml" }]);
    expect(h.books.map((book) => book.title)).toEqual(["next"]);
  });

  it.each([
    { step: "file", failing: { saveFile: true }, stored: 1, deleted: 1 },
    { step: "record", failing: { addBook: true }, stored: 1, deleted: 1 },
    { step: "conversion", failing: { loadDocument: true }, stored: 0, deleted: 0 },
  ])("leaves nothing of a file whose $step step fails, and keeps the books there before", async ({ failing, stored, deleted }) => {
    const h = harness();
    await createImporter(h.deps).importFiles([file("before.md", "# Before")]);
    const before = h.books;
    const store = h.deps.store();
    const failure = () => Promise.reject(new Error("No space left on device"));
    h.deps.store = () => ({ ...store, get books() { return h.books; }, addBook: "addBook" in failing ? failure : store.addBook });
    if ("saveFile" in failing) h.deps.storage = { ...h.deps.storage, saveFile: async (id) => { h.saved.push(id); return failure(); } };
    if ("loadDocument" in failing) h.deps.loadDocument = failure;
    await createImporter(h.deps).importFiles([file("full.md", "# Full")]);
    expect(h.saved.slice(1)).toHaveLength(stored);
    expect(h.deleted).toEqual(h.saved.slice(1, 1 + deleted));
    expect(h.books).toBe(before);
    expect(h.toasts.at(-1)).toEqual(["loadDocument" in failing ? "invalidDocument" : "storageError", true]);
  });

  it("says how far a batch is in the busy pill; a single file just says it is adding", async () => {
    const h = harness();
    const importer = createImporter(h.deps);
    await importer.importFiles([file("one.md", "# One"), file("two.md", "# Two"), file("three.md", "# Three")]);
    expect(h.busy).toEqual(["importing", "importingCount 1/3", "importingCount 2/3", "importingCount 3/3", ""]);
    h.busy.length = 0;
    await importer.importFiles([file("four.md", "# Four")]);
    expect(h.busy).toEqual(["importing", ""]);
  });

  it("tells when the running batch has ended", async () => {
    const h = harness();
    const importer = createImporter(h.deps);
    await importer.whenIdle();
    const batch = importer.importFiles([file("one.md", "# One")]);
    let idle = false;
    const waiting = importer.whenIdle().then(() => (idle = true));
    expect(idle).toBe(false);
    await batch;
    await waiting;
    expect(idle).toBe(true);
  });

  it("shows each failure's toast and still clears the guard and the busy pill", async () => {
    const h = harness({ loadDocument: async () => ({ pages: ["  "], outline: [], title: "", author: "" }) });
    const importer = createImporter(h.deps);
    await importer.importFiles([file("old.doc", "x"), file("empty.txt", ""), file("bad.pdf", "junk")]);
    expect(h.toasts).toEqual([
      ["unsupportedFile", true],
      ["emptyDocument", true],
      ["invalidPdf", true],
    ]);
    expect(h.busy).toEqual(["importing", "importingCount 1/3", "importingCount 2/3", "importingCount 3/3", ""]);
    await importer.importFiles([file("good.pdf", "%PDF- pages=[3]")]);
    expect(h.books.map((b) => b.pageCount)).toEqual([3]);
  });

  it("stores the title and author directions a book declares, and none when it declares none", async () => {
    const declared = { title: "rtl", author: "ltr" } as const;
    const h = harness({
      loadDocument: async (_format, bytes) => ({ pages: ["<p>x</p>"], outline: [], title: decode(bytes), author: "A", ...(decode(bytes) === "Declared" ? { direction: declared } : {}) }),
    });
    await createImporter(h.deps).importFiles([file("a.md", "Declared"), file("b.md", "Plain")]);
    expect(h.books.map((b) => [b.title, b.direction])).toEqual([["Declared", declared], ["Plain", undefined]]);
    expect("direction" in h.books[1]).toBe(false);
  });

  it("ignores a batch started while another runs", async () => {
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    const h = harness({ sha256Hex: async (bytes) => (await gate, `hash-of-${decode(bytes)}`) });
    const importer = createImporter(h.deps);
    const first = importer.importFiles([file("a.txt", "a")]);
    await importer.importFiles([file("b.txt", "b")]);
    release();
    await first;
    expect(h.books.map((b) => b.title)).toEqual(["a"]);
  });

  it("takes PDF titles from the metadata, trimmed, or from the file name; authors as they are", async () => {
    const h = harness();
    await createImporter(h.deps).importFiles([
      file("Named.pdf", "%PDF- title=[  Spaced Title  ] author=[ Ann Author ]"),
      file("Untitled File.PDF", "%PDF- title=[   ] pages=[2]"),
      file("download", "%PDF- none"),
    ]);
    expect(h.books.map((b) => [b.title, b.author, b.format, b.pageCount])).toEqual([
      ["Spaced Title", " Ann Author ", "pdf", 1],
      ["Untitled File", "", "pdf", 2],
      ["download", "", "pdf", 1],
    ]);
    expect(destroyed).toHaveLength(3);
  });

  it("names the sample book in the current language whatever its own metadata says", async () => {
    const h = harness();
    await createImporter(h.deps).importSample();
    expect(h.books.map((b) => [b.title, b.author, b.pageCount])).toEqual([["The Art of Slow Reading", "Varek Studio", 6]]);
  });

  it("shows the invalid-PDF toast when the sample cannot be fetched", async () => {
    const h = harness({ fetchSample: async () => new Response("", { status: 404 }) });
    await createImporter(h.deps).importSample();
    expect(h.toasts).toEqual([["invalidPdf", true]]);
    expect(h.books).toEqual([]);
  });
});

describe("password questions", () => {
  it("asks with the hint, then with the wrong-password text, and remembers the password under hash and id", async () => {
    const h = harness({}, ["guess", "secret"]);
    await createImporter(h.deps).importFiles([file("locked.pdf", "%PDF- lock=[secret]")]);
    expect(h.prompts).toEqual([false, true]);
    const [book] = h.books;
    expect([...h.deps.passwords.entries()]).toEqual([
      [book.hash, "secret"],
      [book.id, "secret"],
    ]);
  });

  it("skips a file silently when its question is closed, and imports the next one", async () => {
    const h = harness({}, [null]);
    await createImporter(h.deps).importFiles([file("locked.pdf", "%PDF- lock=[secret]"), file("open.pdf", "%PDF- title=[Open]")]);
    expect(h.toasts).toEqual([]);
    expect(h.books.map((b) => b.title)).toEqual(["Open"]);
    expect(h.busy).toEqual(["importing", "importingCount 1/2", "importingCount 2/2", ""]);
  });

  it("ends an import's question with CANCELED when a second question takes the dialog", async () => {
    const h = harness({ promptPassword });
    const importer = createImporter(h.deps);
    const importing = importer.importFiles([file("locked.pdf", "%PDF- lock=[secret]")]);
    await expect.poll(() => usePasswordPrompt.getState().prompt).not.toBeNull();
    const second = promptPassword(false);
    await importing; // the first question was rejected, so the batch ended
    expect(h.books).toEqual([]);
    expect(h.toasts).toEqual([]);
    expect(h.busy).toEqual(["importing", ""]);
    usePasswordPrompt.getState().prompt!.resolve("typed");
    await expect(second).resolves.toBe("typed");
    await importer.importFiles([file("next.pdf", "%PDF- title=[Next]")]);
    expect(h.books.map((b) => b.title)).toEqual(["Next"]);
  });
});
