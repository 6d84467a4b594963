// The failures the interface tells apart, each with a stable code beside its text: code compares
// codes, never texts. A host error carries its code across the bridge the same way.

/** The codes of the page's own failures; each one's text is its code, as these failures have always read. */
export const errorCodes = {
  canceled: "CANCELED",
  unsupported: "UNSUPPORTED",
  emptyDocument: "EMPTY_DOCUMENT",
  invalidDocument: "INVALID_DOCUMENT",
  invalidBackup: "INVALID_BACKUP",
} as const;

/** An error with a code the interface reads; its message is the text shown or logged. */
export class CodedError extends Error {
  readonly code: string;

  constructor(code: string, message: string = code) {
    super(message);
    this.code = code;
  }
}

/** The error's code when it carries one (a text code: the engines' numeric codes are not ours). */
export function errorCode(error: unknown): string | undefined {
  const code = typeof error === "object" && error !== null ? (error as { code?: unknown }).code : undefined;
  return typeof code === "string" ? code : undefined;
}
