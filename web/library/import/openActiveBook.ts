// Opening the active book's stored file for the reader: a PDF through the engine (with the password
// remembered for it), any other format from what its import made or its cache, converted again only
// when neither is there; its page count corrected when it changed.
import { currentBook } from "../../core/store";
import { bookFormat } from "../../core/records";
import type { Book } from "../../core/records";
import type { BookOpening, LoadedBookDocument } from "../../core/shell/slots";
import type { ConvertedFormat } from "../conversion/documentTypes";
import { knowPageTexts } from "../conversion/knownPageTexts";
import type { CachedDocument } from "./pageCache";
import type { PdfDocument } from "../pdf/engine";
import type { ImportDeps } from "./importDeps";
import { errorCode } from "../../core/errorCodes";
import { canceled } from "./importToast";
import { openPdfWithPassword } from "./pdfPasswords";

export type OpenActiveBook = (opening: BookOpening) => () => void;

type OpenedText = Omit<CachedDocument, "texts"> & { texts?: readonly string[] };

/** A converted book's pages: handed by its import, else read from its cache, else converted from its file. */
async function convertedPages(deps: ImportDeps, book: Book, format: ConvertedFormat, superseded: () => boolean): Promise<OpenedText | undefined> {
  const handed = deps.keptPages.take(book.id);
  if (handed) return handed;
  const cached = await deps.keptPages.read(book);
  if (cached) return cached;
  if (superseded()) return undefined;
  const bytes = await deps.storage.readFile(book.id);
  let shown = -1;
  const progress = (done: number) => {
    const percent = Math.floor(done * 100);
    if (percent === shown || superseded()) return;
    shown = percent;
    deps.setBusyKey("loadingPercent", { percent });
  };
  const doc = await deps.loadDocument(format, bytes, { progress });
  // Made again (no cache yet, a damaged one, or one of an older converter): kept for the next opening.
  if (!superseded()) void deps.keptPages.keep(book, doc);
  return doc;
}

function destroyQuietly(doc: PdfDocument): void {
  doc.loadingTask.destroy().catch(() => {});
}

/**
 * `whenImportIdle` resolves once no import batch runs. A batch makes each of its books active in
 * turn; opening each at once read and parsed every file a second time, only to be dropped when the
 * next became active, and these openings held up the import and the last book's own opening. So an
 * opening waits for the batch; only the book still active then is opened.
 */
export function createBookOpener(deps: ImportDeps, whenImportIdle: () => Promise<void> = () => Promise.resolve()): OpenActiveBook {
  return function openActiveBook({ book, loaded, superseded }) {
    const format = bookFormat(book);
    let opened: PdfDocument | undefined;
    let finished = false;
    let asked: unknown;

    const finish = (document?: LoadedBookDocument) => {
      finished = true;
      if (document) loaded(document);
      deps.setBusyKey("");
    };

    const askPassword = (wrong: boolean) => {
      const answer = deps.promptPassword(wrong);
      asked = deps.currentPrompt();
      return answer;
    };

    const run = async () => {
      await whenImportIdle();
      if (superseded()) return;
      deps.setBusyKey("loading");
      try {
        if (format !== "pdf") {
          const doc = await convertedPages(deps, book, format, superseded);
          if (!doc || superseded()) return;
          if (doc.texts) knowPageTexts(doc.pages, doc.texts);
          const pages = doc.pages.length;
          const current = currentBook(deps.store(), book.id) ?? book;
          if (current.pageCount !== pages) {
            deps.store().updateBook(book.id, {
              pageCount: pages,
              progress: { ...current.progress, page: Math.min(current.progress.page, pages) },
            });
          }
          finish({
            bookId: book.id,
            textPages: doc.pages,
            outline: doc.outline,
            ...(doc.pageDirection ? { pageDirection: doc.pageDirection } : {}),
            ...(doc.styles ? { bookStyles: doc.styles } : {}),
          });
          return;
        }
        const bytes = await deps.storage.readFile(book.id);
        const pdf = await openPdfWithPassword(
          { openPdf: deps.openPdf, promptPassword: askPassword, passwords: deps.passwords },
          bytes,
          book.id,
          superseded,
        );
        if (superseded()) {
          destroyQuietly(pdf);
          return;
        }
        opened = pdf;
        finish({ bookId: book.id, pdf });
      } catch (error) {
        if (superseded()) return;
        finish();
        if (errorCode(error) === canceled) return;
        deps.log("PDF open failed", error);
        deps.showToast(format === "pdf" ? "invalidPdf" : "invalidDocument", true);
      }
    };
    void run();

    // Called when another book becomes active or the shell goes away.
    return () => {
      if (opened) destroyQuietly(opened);
      if (finished) return;
      // An abandoned open no longer keeps its question or its busy text on screen.
      deps.withdrawPrompt(asked);
      if (deps.busyKey() === "loading" || deps.busyKey() === "loadingPercent") deps.setBusyKey("");
    };
  };
}
