// The toast a failed import shows, chosen in the table's order.
import { describe, expect, it } from "vitest";
import { DocumentError } from "../conversion/documentErrors";
import { coded, importFailureToast } from "./importToast";

function named(name: string, message = "engine says no", code?: string): Error {
  const error = code === undefined ? new Error(message) : coded(code);
  error.name = name;
  return error;
}

describe("importFailureToast", () => {
  it.each([
    ["an unrecognised format", coded("UNSUPPORTED"), "unsupportedFile"],
    ["a document without text", coded("EMPTY_DOCUMENT"), "emptyDocument"],
    ["a file the PDF engine cannot read", named("InvalidPDFException", "Invalid PDF structure."), "invalidPdf"],
    ["a document the converter cannot read", coded("INVALID_DOCUMENT"), "invalidDocument"],
    ["a storage failure", new Error("QuotaExceededError"), "storageError"],
    ["the host refusing the bytes", new Error("Invalid or unsupported book format"), "storageError"],
    ["another engine error", named("UnknownErrorException"), "storageError"],
    ["a thrown text", "disk full", "storageError"],
    ["a cancelled password question", coded("CANCELED"), undefined],
    ["a code wins over the engine's name", named("InvalidPDFException", "UNSUPPORTED", "UNSUPPORTED"), "unsupportedFile"],
    ["a converter's failure carries its code", new DocumentError("EMPTY_DOCUMENT", "no text"), "emptyDocument"],
    ["a book with a part that is not well-formed names it", new DocumentError("INVALID_DOCUMENT", "not well-formed", "OEBPS/c1.xhtml"), "malformedPart"],
    ["a document the converter cannot read for another reason", new DocumentError("INVALID_DOCUMENT", "encrypted content (DRM)"), "invalidDocument"],
    ["a text that reads like a code is only a text", new Error("CANCELED"), "storageError"],
    ["a host error with its code beside another text", Object.assign(new Error("the book format is not supported"), { code: "UNSUPPORTED" }), "unsupportedFile"],
  ])("%s", (_name, error, expected) => {
    expect(importFailureToast(error)).toBe(expected);
  });
});
