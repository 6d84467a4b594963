// Error codes: read from the error's code, never from its text, and kept when a host rejection
// becomes an Error.
import { describe, expect, it } from "vitest";
import { CodedError, errorCode, errorCodes } from "./errorCodes";
import { hostError } from "./framework";

describe("errorCode", () => {
  it.each([
    ["a coded error", new CodedError(errorCodes.invalidBackup), "INVALID_BACKUP"],
    ["a coded error with its own text", new CodedError("DISK_FULL", "no room left"), "DISK_FULL"],
    ["a plain error whose text is a code", new Error("CANCELED"), undefined],
    ["a thrown text", "CANCELED", undefined],
    ["an engine's numeric code", Object.assign(new Error("abort"), { code: 20 }), undefined],
    ["nothing", null, undefined],
  ])("%s", (_name, error, expected) => {
    expect(errorCode(error)).toBe(expected);
  });
});

describe("hostError", () => {
  it.each([
    ["a plain rejection text", "file not found", "file not found", undefined],
    ["a coded rejection from the bridge", Object.assign(new Error("disk full"), { code: "DISK_FULL" }), "disk full", "DISK_FULL"],
    ["an Error without a code", new Error("malformed IPC call"), "malformed IPC call", undefined],
  ])("%s keeps its text and its code", (_name, rejection, message, code) => {
    const error = hostError(rejection);
    expect(error).toBeInstanceOf(Error);
    expect(error.message).toBe(message);
    expect(errorCode(error)).toBe(code);
  });
});
