// Puts the PDF services on the window of the test page, so end-to-end tests can call the real
// modules in the browser; used only by the harness.
import { drawPlaceholderCover, scaleCoverImage } from "../../library/pdf/covers";
import { makePdfCover, openPdf, pdfAssetFolders, pdfWorkerUrl, renderPageToCanvas } from "../../library/pdf/engine";
import { sha256Hex } from "../../library/pdf/hash";

const services = {
  openPdf,
  renderPageToCanvas,
  makePdfCover,
  sha256Hex,
  drawPlaceholderCover,
  scaleCoverImage,
  pdfWorkerUrl,
  pdfAssetFolders,
};

declare global {
  interface Window {
    pdfServices?: typeof services;
  }
}

window.pdfServices = services;
document.body.dataset.ready = "true";
