// The script interface outside the desktop host: every call takes its browser path.
import { describe, expect, it } from "vitest";
import { errorCode } from "./errorCodes";
import { invokeCommand, isDesktopHost, listen } from "./framework";

describe("framework script interface without a host", () => {
  it("reports no desktop host", () => {
    expect(isDesktopHost).toBe(false);
  });
  it("refuses commands and gives a no-op listener", async () => {
    await expect(invokeCommand("store_list", { collection: "books" })).rejects.toThrow("UNSUPPORTED");
    const stop = await listen("updates:open", () => {});
    expect(typeof stop).toBe("function");
  });
  it("refuses with the unsupported code beside the text", async () => {
    const refusal = await invokeCommand("store_list").catch((error: unknown) => error);
    expect(errorCode(refusal)).toBe("UNSUPPORTED");
  });
});
