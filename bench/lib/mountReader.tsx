// The reader view as the benchmark pages mount it: one book made the active one of the store, and
// every callback the shell would pass left empty.
import { createRoot } from "react-dom/client";
import type { Book } from "../../web/core/records";
import { useAppStore } from "../../web/core/store";
import type { PdfDocument } from "../../web/library/pdf/engine";
import type { OutlineEntry } from "../../web/library/conversion/documentTypes";
import { ReaderView } from "../../web/reader/ReaderView";

const ignore = () => {};

interface ReaderMount {
  size: number;
  pageCount: number;
  page: number;
  pdf: PdfDocument | null;
  textPages: readonly string[];
  outline: readonly OutlineEntry[];
  showSearch: boolean;
}

export function mountReader(open: ReaderMount) {
  const book: Book = {
    id: "bench",
    title: "Benchmark",
    author: "",
    tags: [],
    hash: "bench",
    size: open.size,
    pageCount: open.pageCount,
    cover: "",
    addedAt: new Date().toISOString(),
    lastOpenedAt: "",
    favorite: false,
    progress: { page: open.page, offset: 0, zoom: 1, mode: "continuous", fit: "width" },
    bookmarks: [],
    annotations: [],
  };
  useAppStore.setState({ books: [book], activeId: book.id });
  createRoot(document.getElementById("root")!).render(
    <ReaderView
      book={book}
      pdf={open.pdf}
      textPages={open.textPages}
      outline={open.outline}
      area={false}
      showSearch={open.showSearch}
      onSearch={ignore}
      onArea={ignore}
      onCapture={ignore}
      onSelect={ignore}
      onFocus={ignore}
      onQuote={ignore}
      onTimer={ignore}
    />,
  );
}
