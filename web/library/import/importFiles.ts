// The import of chosen or dropped files: each file is recognised, fingerprinted, checked against the
// library, converted or opened, covered, stored and made the active book, one after the other.
import { bookFormat, makeBook, type Book, type BookFormat } from "../../core/records";
import type { ConvertedFormat, LoadedDocument } from "../conversion/documentTypes";
import type { PdfDocument } from "../pdf/engine";
import { detectFormat, stripExtension } from "./detectFormat";
import type { ImportDeps } from "./importDeps";
import { coded, importFailureToast, malformedPart, unsupported } from "./importToast";
import { openPdfWithPassword } from "./pdfPasswords";

export interface Importer {
  /** Imports the files in order; settles when the batch is done and never rejects. */
  importFiles(files: readonly File[], isSample?: boolean): Promise<void>;
  /** Imports the packaged sample book. */
  importSample(): Promise<void>;
  /** Resolves once no batch runs (at once when none does). */
  whenIdle(): Promise<void>;
}

async function fileBytes(file: File): Promise<Uint8Array> {
  return new Uint8Array(await file.arrayBuffer());
}

function pdfInfoText(info: unknown, field: "Title" | "Author"): string | undefined {
  const value = (info as Record<string, unknown> | null | undefined)?.[field];
  return typeof value === "string" ? value : undefined;
}

async function destroyQuietly(doc: PdfDocument): Promise<void> {
  try {
    await doc.loadingTask.destroy();
  } catch {
    // The document was only needed for the import; the reader opens its own.
  }
}

export function createImporter(deps: ImportDeps): Importer {
  let running = false;
  let idle: { promise: Promise<void>; resolve(): void } | undefined;

  /** Title, author, pages and cover of a converted document, as the new book record, with the document. */
  async function convertedBook(
    file: File,
    bytes: Uint8Array,
    format: ConvertedFormat,
    hash: string,
    alone: boolean,
  ): Promise<{ book: Book; doc: LoadedDocument }> {
    const progress = alone ? percentShown("importingPercent") : undefined;
    const doc = await deps.loadDocument(format, bytes, progress ? { progress } : {}).catch((error: unknown) => {
      // The refusal of a book with a part that is not well-formed names that part.
      throw malformedPart(error) === undefined ? coded("INVALID_DOCUMENT") : error;
    });
    // A page of markup only (a picture, a rule) still counts as content.
    if (doc.pages.join("").trim() === "") throw coded("EMPTY_DOCUMENT");
    const title = doc.title || stripExtension(file.name);
    let cover: string;
    if (doc.cover) {
      cover = await deps.scaleCoverImage(doc.cover).catch(() => deps.drawPlaceholderCover(title, format));
    } else {
      cover = deps.drawPlaceholderCover(title, format);
    }
    const book = makeBook({ title, hash, size: bytes.length, pageCount: doc.pages.length, cover, format });
    return { book: { ...book, title, author: doc.author, ...(doc.direction ? { direction: doc.direction } : {}) }, doc };
  }

  // The busy pill says how far a conversion is, in whole percents.
  function percentShown(key: "importingPercent"): (done: number) => void {
    let shown = -1;
    return (done) => {
      const percent = Math.floor(done * 100);
      if (percent === shown) return;
      shown = percent;
      deps.setBusyKey(key, { percent });
    };
  }

  /**
   * Stores the file, then the record. Whichever of the two fails, the book's file goes: a file step
   * can fail after the file stood in place (the folder's flush), and a failed import leaves nothing.
   */
  async function store(book: Book, bytes: Uint8Array): Promise<void> {
    try {
      await deps.storage.saveFile(book.id, bytes, bookFormat(book));
      await deps.store().addBook(book);
    } catch (error) {
      await deps.storage.deleteFile(book.id).catch(() => {});
      throw error;
    }
  }

  async function importPdf(file: File, bytes: Uint8Array, hash: string, isSample: boolean): Promise<void> {
    const doc = await openPdfWithPassword(
      { openPdf: deps.openPdf, promptPassword: deps.promptPassword, passwords: deps.passwords },
      bytes,
      hash,
    );
    try {
      let info: unknown;
      try {
        info = (await doc.getMetadata()).info;
      } catch {
        info = undefined;
      }
      const title = isSample ? deps.t("sampleTitle") : pdfInfoText(info, "Title")?.trim() || stripExtension(file.name);
      const author = isSample ? deps.t("sampleAuthor") : (pdfInfoText(info, "Author") ?? "");
      const cover = await deps.makePdfCover(doc, 1).catch(() => "");
      const made = makeBook({ title, hash, size: bytes.length, pageCount: doc.numPages, cover, format: "pdf" });
      const book = { ...made, title, author };
      await store(book, bytes);
      const password = deps.passwords.get(hash);
      if (password !== undefined) deps.passwords.set(book.id, password);
      deps.store().setActive(book.id);
    } finally {
      await destroyQuietly(doc);
    }
  }

  async function importOne(file: File, isSample: boolean, alone: boolean): Promise<void> {
    const bytes = await fileBytes(file);
    const format: BookFormat | undefined = detectFormat(file.name, bytes);
    if (!format) throw coded(unsupported);
    const hash = await deps.sha256Hex(bytes);
    const existing = deps.store().books.find((book) => book.hash === hash);
    if (existing) {
      deps.store().setActive(existing.id);
      deps.showToast("duplicate");
      return;
    }
    if (format === "pdf") {
      await importPdf(file, bytes, hash, isSample);
      return;
    }
    const { book, doc } = await convertedBook(file, bytes, format, hash, alone);
    await store(book, bytes);
    // The opening shows what was just made; the cache is written meanwhile, for the next one.
    deps.keptPages.hand(book.id, doc);
    void deps.keptPages.keep(book, doc);
    deps.store().setActive(book.id);
  }

  async function importFiles(files: readonly File[], isSample = false): Promise<void> {
    // A batch chosen or dropped while another runs is ignored.
    if (running) return;
    running = true;
    let resolveIdle = () => {};
    idle = { promise: new Promise<void>((resolve) => (resolveIdle = resolve)), resolve: () => resolveIdle() };
    deps.setBusyKey("importing");
    try {
      for (const [index, file] of files.entries()) {
        // A batch says how far it is; the opening of each book it makes active takes the pill meanwhile.
        if (files.length > 1) deps.setBusyKey("importingCount", { current: index + 1, total: files.length });
        try {
          await importOne(file, isSample, files.length === 1);
        } catch (error) {
          const key = importFailureToast(error);
          if (key) {
            deps.log("Import failed", error);
            const part = malformedPart(error);
            deps.showToast(key, true, part === undefined ? undefined : { name: file.name, part });
          }
        }
      }
    } finally {
      deps.setBusyKey("");
      running = false;
      idle?.resolve();
      idle = undefined;
    }
  }

  async function importSample(): Promise<void> {
    let bytes: Uint8Array;
    try {
      const response = await deps.fetchSample();
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      bytes = new Uint8Array(await response.arrayBuffer());
    } catch (error) {
      deps.log("Sample import failed", error);
      deps.showToast("invalidPdf", true);
      return;
    }
    await importFiles([new File([bytes.slice()], "sample.pdf", { type: "application/pdf" })], true);
  }

  return { importFiles, importSample, whenIdle: () => idle?.promise ?? Promise.resolve() };
}
