// Error codes of document conversion, carried as the error's message so that the import can map
// them to toasts.

export const invalidDocument = "INVALID_DOCUMENT";
export const emptyDocument = "EMPTY_DOCUMENT";
export const invalidEpub = "INVALID_EPUB";

export type DocumentErrorCode = typeof invalidDocument | typeof emptyDocument | typeof invalidEpub;

/**
 * A conversion failure whose message is its code; `detail` says why, for logs only. `part` names
 * the file inside the book that is not well-formed, which the refusal tells the reader.
 */
export class DocumentError extends Error {
  readonly code: DocumentErrorCode;
  readonly detail: string;
  readonly part?: string;

  constructor(code: DocumentErrorCode, detail = "", part?: string) {
    super(code);
    this.name = "DocumentError";
    this.code = code;
    this.detail = detail;
    if (part !== undefined) this.part = part;
  }
}
