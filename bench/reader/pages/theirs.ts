// Benchmark page: pdf.js's PDFViewer with its default settings at page width, on the same engine
// set-up (worker and support data) as the application.
import * as pdfjsLib from "pdfjs-dist";
import "pdfjs-dist/web/pdf_viewer.css";
import { openPdf } from "../../../web/library/pdf/engine";
import type { BenchViewer } from "./shared";

// The viewer module reads the engine from the global scope.
(globalThis as { pdfjsLib?: unknown }).pdfjsLib = pdfjsLib;
const { EventBus, PDFViewer } = await import("pdfjs-dist/web/pdf_viewer.mjs");

const container = document.getElementById("viewerContainer") as HTMLDivElement;

const viewer: BenchViewer = {
  async open(bytes, page) {
    const started = performance.now();
    const pdf = await openPdf(bytes);
    const eventBus = new EventBus();
    const pdfViewer = new PDFViewer({ container, eventBus });
    // Like the reader's page cover, done once both the canvas and the text layer are.
    const done = (name: string) =>
      new Promise<void>((resolve) => {
        eventBus.on(name, (event: { pageNumber: number }) => {
          if (event.pageNumber === page) resolve();
        });
      });
    const rendered = Promise.all([done("pagerendered"), done("textlayerrendered")]);
    eventBus.on("pagesinit", () => {
      pdfViewer.currentScaleValue = "page-width";
      pdfViewer.currentPageNumber = page;
    });
    pdfViewer.setDocument(pdf);
    await rendered;
    return performance.now() - started;
  },
  scroller: () => container,
};

window.benchViewer = viewer;
document.body.dataset.ready = "true";
