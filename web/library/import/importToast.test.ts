// The toast a failed import shows, chosen in the table's order.
import { describe, expect, it } from "vitest";
import { importFailureToast } from "./importToast";

function named(name: string, message = "engine says no"): Error {
  const error = new Error(message);
  error.name = name;
  return error;
}

describe("importFailureToast", () => {
  it.each([
    ["an unrecognised format", new Error("UNSUPPORTED"), "unsupportedFile"],
    ["a document without text", new Error("EMPTY_DOCUMENT"), "emptyDocument"],
    ["a file the PDF engine cannot read", named("InvalidPDFException", "Invalid PDF structure."), "invalidPdf"],
    ["a document the converter cannot read", new Error("INVALID_DOCUMENT"), "invalidDocument"],
    ["a storage failure", new Error("QuotaExceededError"), "storageError"],
    ["the host refusing the bytes", new Error("Invalid or unsupported book format"), "storageError"],
    ["another engine error", named("UnknownErrorException"), "storageError"],
    ["a thrown text", "disk full", "storageError"],
    ["a cancelled password question", new Error("CANCELED"), undefined],
    ["a code wins over the engine's name", named("InvalidPDFException", "UNSUPPORTED"), "unsupportedFile"],
  ])("%s", (_name, error, expected) => {
    expect(importFailureToast(error)).toBe(expected);
  });
});
