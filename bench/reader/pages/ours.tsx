// Benchmark page: mounts the reader view in continuous mode at fit width and reports when the
// first page has rendered.
import { createRoot } from "react-dom/client";
import "../../../web/core/theme/styles/index.css";
import { translator } from "../../../web/core/i18n/i18n";
import type { Book } from "../../../web/core/records";
import { useAppStore } from "../../../web/core/store";
import { openPdf } from "../../../web/library/pdf/engine";
import { ReaderView } from "../../../web/reader/ReaderView";
import { waitForSelector, type BenchViewer } from "./shared";

const ignore = () => {};

const viewer: BenchViewer = {
  async open(bytes, page) {
    await translator.changeLanguage("en");
    const started = performance.now();
    const pdf = await openPdf(bytes);
    const book: Book = {
      id: "bench",
      title: "Benchmark",
      author: "",
      tags: [],
      hash: "bench",
      size: bytes.length,
      pageCount: pdf.numPages,
      cover: "",
      addedAt: new Date().toISOString(),
      lastOpenedAt: "",
      favorite: false,
      progress: { page, offset: 0, zoom: 1, mode: "continuous", fit: "width" },
      bookmarks: [],
      annotations: [],
    };
    useAppStore.setState({ books: [book], activeId: book.id });
    createRoot(document.getElementById("root")!).render(
      <ReaderView
        book={book}
        pdf={pdf}
        textPages={[]}
        outline={[]}
        area={false}
        showSearch={false}
        onSearch={ignore}
        onArea={ignore}
        onCapture={ignore}
        onSelect={ignore}
        onFocus={ignore}
        onQuote={ignore}
        onTimer={ignore}
      />,
    );
    await waitForSelector(`.pdf-page.rendered[data-page="${page}"]`);
    return performance.now() - started;
  },
  scroller: () => document.querySelector<HTMLElement>(".pdf-viewport")!,
};

window.benchViewer = viewer;
document.body.dataset.ready = "true";
