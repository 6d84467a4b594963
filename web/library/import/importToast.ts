// Which toast a failed import shows: error codes and the PDF engine's error names to translation
// keys, checked in a fixed order; a cancelled password question shows nothing.
import { CodedError, errorCode, errorCodes } from "../../core/errorCodes";
import type { TextKey } from "../../core/i18n/i18n";
import { DocumentError, invalidDocument } from "../conversion/documentErrors";

export const canceled = errorCodes.canceled;
export const unsupported = errorCodes.unsupported;

/** The error toast's key for a failed file, or undefined when nothing is shown. */
export function importFailureToast(error: unknown): TextKey | undefined {
  if (malformedPart(error) !== undefined) return "malformedPart";
  const code = errorCode(error);
  const name = error instanceof Error || (typeof error === "object" && error !== null) ? (error as { name?: unknown }).name : undefined;
  if (code === canceled) return undefined;
  if (code === unsupported) return "unsupportedFile";
  if (code === errorCodes.emptyDocument) return "emptyDocument";
  if (name === "InvalidPDFException") return "invalidPdf";
  if (code === errorCodes.invalidDocument) return "invalidDocument";
  return "storageError";
}

/** The file inside a book that is not well-formed, when that is why the book was refused. */
export function malformedPart(error: unknown): string | undefined {
  return error instanceof DocumentError && error.code === invalidDocument ? error.part : undefined;
}

/** An error carrying the code, the form in which the pipeline's failures travel; its text is the code. */
export function coded(code: string): Error {
  return new CodedError(code);
}
