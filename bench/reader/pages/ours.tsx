// Benchmark page: mounts the reader view in continuous mode at fit width and reports when the
// first page has rendered.
import "../../../web/core/theme/styles/index.css";
import { translator } from "../../../web/core/i18n/i18n";
import { openPdf } from "../../../web/library/pdf/engine";
import { mountReader } from "../../lib/mountReader";
import { waitForSelector, type BenchViewer } from "./shared";

const viewer: BenchViewer = {
  async open(bytes, page) {
    await translator.changeLanguage("en");
    const started = performance.now();
    const pdf = await openPdf(bytes);
    mountReader({ size: bytes.length, pageCount: pdf.numPages, page, pdf, textPages: [], outline: [], showSearch: false });
    await waitForSelector(`.pdf-page.rendered[data-page="${page}"]`);
    return performance.now() - started;
  },
  scroller: () => document.querySelector<HTMLElement>(".pdf-viewport")!,
};

window.benchViewer = viewer;
document.body.dataset.ready = "true";
