// Mounts the reader view on a PDF that a test hands in, with the real store and its saved
// positions, and records what the reader reports to the shell; used only by the harness.
import { createRoot } from "react-dom/client";
import "../../core/theme/styles/index.css";
import { translator } from "../../core/i18n/i18n";
import { loadLocalProgress } from "../../core/progress";
import type { Annotation, Book, Language, PageRect, ReadingProgress } from "../../core/records";
import { currentBook, currentProgress, useAppStore } from "../../core/store";
import { openPdf } from "../../library/pdf/engine";
import { ReaderView } from "../../reader/ReaderView";

interface OpenOptions {
  id: string;
  title?: string;
  // Used when no position of this book is saved yet.
  progress?: Partial<ReadingProgress>;
  // A converted document's pages instead of the PDF.
  textPages?: string[];
  annotations?: Annotation[];
  // The interface language (English unless given).
  language?: Language;
}

type Report = { kind: "select"; page: number; text: string; rects: PageRect[] } | { kind: "capture"; page: number; rect?: PageRect } | { kind: string };

const reports: Report[] = [];
const root = createRoot(document.getElementById("root")!);

async function openReader(base64: string, options: OpenOptions): Promise<number> {
  await translator.changeLanguage(options.language ?? "en");
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const textPages = options.textPages ?? [];
  const pdf = textPages.length > 0 ? null : await openPdf(bytes);
  const progress: ReadingProgress = {
    page: 1,
    offset: 0,
    zoom: 1,
    mode: "continuous",
    fit: "width",
    ...options.progress,
    ...loadLocalProgress(options.id),
  };
  const book: Book = {
    id: options.id,
    title: options.title ?? "A long book",
    author: "",
    tags: [],
    hash: options.id,
    size: bytes.length,
    pageCount: pdf ? pdf.numPages : textPages.length,
    cover: "",
    addedAt: new Date().toISOString(),
    lastOpenedAt: "",
    favorite: false,
    progress,
    bookmarks: [],
    annotations: options.annotations ?? [],
  };
  useAppStore.setState({ books: [book], activeId: book.id });
  let area = false;
  let searchOpen = false;
  const render = () =>
    root.render(
      <ReaderView
        key={book.id}
        book={book}
        pdf={pdf}
        textPages={textPages}
        outline={[]}
        area={area}
        showSearch={searchOpen}
        onSearch={(open) => {
          reports.push({ kind: "search" });
          searchOpen = open;
          render();
        }}
        onArea={(on) => {
          area = on;
          render();
        }}
        onCapture={(page, rect) => reports.push({ kind: "capture", page, rect })}
        onSelect={(page, text, rects) => reports.push({ kind: "select", page, text, rects })}
        onFocus={() => reports.push({ kind: "focus" })}
        onQuote={() => reports.push({ kind: "quote" })}
        onTimer={() => reports.push({ kind: "timer" })}
      />,
    );
  render();
  return book.pageCount;
}

function progressOf(id: string): ReadingProgress | undefined {
  return currentBook(useAppStore.getState(), id)?.progress;
}

// Each stored change of a progress record, for tests that count store writes.
const progressChanges: ReadingProgress[] = [];
useAppStore.subscribe((state, previous) => {
  for (const book of state.books) {
    const before = previous.books.find((b) => b.id === book.id);
    const now = currentProgress(state, book);
    if (before && currentProgress(previous, before) !== now) progressChanges.push(now);
  }
});

const readerTest = { openReader, progressOf, reports, progressChanges };

declare global {
  interface Window {
    readerTest?: typeof readerTest;
  }
}

window.readerTest = readerTest;
document.body.dataset.ready = "true";
