// The import pipeline as the shell uses it, wired to the real store, storage, PDF engine, conversion,
// translator, toasts, busy pill and password dialog.
import { CodedError, errorCodes } from "../../core/errorCodes";
import { translator } from "../../core/i18n/i18n";
import { showToast, setBusyKey, useShellStore, promptPassword, usePasswordPrompt } from "../../core/shell/shellState";
import type { ImportSlot } from "../../core/shell/slots";
import { storageClient } from "../../core/storageClient";
import { useAppStore } from "../../core/store";
import { loadDocument } from "../conversion/loadDocument";
import { drawPlaceholderCover, scaleCoverImage } from "../pdf/covers";
import { makePdfCover, openPdf } from "../pdf/engine";
import { sha256Hex } from "../pdf/hash";
import { acceptedFileTypes } from "./detectFormat";
import type { ImportDeps } from "./importDeps";
import { createImporter } from "./importFiles";
import { createKeptPages } from "./keptPages";
import { createBookOpener } from "./openActiveBook";
import { pageCacheStore } from "./pageCacheStore";
import { openPdfWithPassword as openWith, type PdfPasswords } from "./pdfPasswords";

export { acceptedFileTypes, detectFormat, stripExtension } from "./detectFormat";
export { importFailureToast } from "./importToast";

/** Passwords that opened PDFs in this run of the interface; never stored. */
export const pdfPasswords: PdfPasswords = new Map();

const deps: ImportDeps = {
  store: () => useAppStore.getState(),
  storage: storageClient,
  openPdf,
  makePdfCover,
  sha256Hex,
  drawPlaceholderCover,
  scaleCoverImage,
  loadDocument,
  keptPages: createKeptPages(pageCacheStore, (message, error) => console.warn(message, error)),
  promptPassword,
  currentPrompt: () => usePasswordPrompt.getState().prompt,
  withdrawPrompt: (asked) => {
    const shown = usePasswordPrompt.getState().prompt;
    if (asked && shown === asked) shown.reject(new CodedError(errorCodes.canceled));
  },
  t: (key) => translator.t(key),
  showToast,
  setBusyKey,
  busyKey: () => useShellStore.getState().busyKey,
  fetchSample: () => fetch("/sample.pdf"),
  passwords: pdfPasswords,
  log: (message, error) => console.error(message, error),
};

const importer = createImporter(deps);

export const importFiles = importer.importFiles;
export const importSample = importer.importSample;
export const openActiveBook = createBookOpener(deps, importer.whenIdle);

/** Opens a PDF with the password remembered under `key`, asking until it opens or the user gives up. */
export function openPdfWithPassword(bytes: Uint8Array, key: string, isCancelled?: () => boolean) {
  return openWith({ openPdf, promptPassword, passwords: pdfPasswords }, bytes, key, isCancelled);
}

/** The shell's import slot. */
export const importSlot: ImportSlot = {
  acceptedFileTypes,
  importFiles: (files) => importFiles(files),
  importSample,
  openActiveBook,
};
