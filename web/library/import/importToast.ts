// Which toast a failed import shows: internal codes and the PDF engine's error names to translation
// keys, checked in a fixed order; a cancelled password question shows nothing.
import type { TextKey } from "../../core/i18n/i18n";

export const canceled = "CANCELED";
export const unsupported = "UNSUPPORTED";

/** The error toast's key for a failed file, or undefined when nothing is shown. */
export function importFailureToast(error: unknown): TextKey | undefined {
  const message = error instanceof Error ? error.message : String(error);
  const name = error instanceof Error || (typeof error === "object" && error !== null) ? (error as { name?: unknown }).name : undefined;
  if (message === canceled) return undefined;
  if (message === unsupported) return "unsupportedFile";
  if (message === "EMPTY_DOCUMENT") return "emptyDocument";
  if (name === "InvalidPDFException") return "invalidPdf";
  if (message === "INVALID_DOCUMENT") return "invalidDocument";
  return "storageError";
}

/** An error whose message is the code, the form in which the pipeline's failures travel. */
export function coded(code: string): Error {
  return new Error(code);
}
