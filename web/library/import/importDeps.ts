// What the import pipeline and the opening of the active book work with, gathered in one object so
// that the real services can be replaced in tests.
import type { TextKey, TranslationValues } from "../../core/i18n/i18n";
import type { Book, BookFormat } from "../../core/records";
import type { BookPatch, OpenPosition } from "../../core/store";
import type { ConvertedFormat, LoadedDocument } from "../conversion/documentTypes";
import type { ConversionWatch } from "../conversion/loadDocument";
import type { KeptPages } from "./keptPages";
import type { PlaceholderFormat } from "../pdf/covers";
import type { PdfDocument } from "../pdf/engine";
import type { PdfPasswords } from "./pdfPasswords";

export interface ImportStore {
  books: Book[];
  /** The open book's latest position, beside its record. */
  position?: OpenPosition | null;
  addBook(book: Book): Promise<void>;
  updateBook(id: string, patch: BookPatch): void;
  setActive(id: string | null): void;
}

export interface ImportDeps {
  store: () => ImportStore;
  storage: {
    saveFile(id: string, bytes: Uint8Array, format?: BookFormat): Promise<void>;
    readFile(id: string): Promise<Uint8Array>;
    deleteFile(id: string): Promise<void>;
  };
  openPdf(bytes: Uint8Array, password?: string): Promise<PdfDocument>;
  makePdfCover(doc: PdfDocument, pageNumber?: number): Promise<string>;
  sha256Hex(bytes: Uint8Array): Promise<string>;
  drawPlaceholderCover(title: string, format: PlaceholderFormat): string;
  scaleCoverImage(image: Blob): Promise<string>;
  loadDocument(format: ConvertedFormat, bytes: Uint8Array, watch?: ConversionWatch): Promise<LoadedDocument>;
  /** What conversions made, handed to the first opening and kept beside the book file. */
  keptPages: KeptPages;
  /** Resolves with the typed password; rejects with "CANCELED" when the dialog is closed. */
  promptPassword(wrong: boolean): Promise<string>;
  /** The password question currently shown, if any, so that its asker can recognise it later. */
  currentPrompt(): unknown;
  /** Closes that question with "CANCELED" when it is still the one shown. */
  withdrawPrompt(asked: unknown): void;
  t(key: TextKey): string;
  showToast(key: TextKey, error?: boolean, values?: TranslationValues): void;
  setBusyKey(key: TextKey | "", values?: TranslationValues): void;
  busyKey(): TextKey | "";
  fetchSample(): Promise<Response>;
  passwords: PdfPasswords;
  log(message: string, error: unknown): void;
}
