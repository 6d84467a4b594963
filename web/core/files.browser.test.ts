// @vitest-environment jsdom
// Saving and copying bytes in a plain browser: a download link whose URL lives 10 s, and the
// clipboard API.
import { afterEach, describe, expect, it, vi } from "vitest";
import { copyImageToClipboard, saveBlobAs } from "./files";

describe("files in a plain browser", () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  it("downloads through a temporary link and revokes its URL after 10,000 ms", async () => {
    vi.useFakeTimers();
    const revoke = vi.fn();
    vi.stubGlobal("URL", { createObjectURL: () => "blob:card", revokeObjectURL: revoke });
    const clicked: { download: string; href: string }[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push({ download: this.download, href: this.getAttribute("href")! });
    });
    expect(await saveBlobAs(new Blob(["x"]), "card.png")).toBe(true);
    expect(clicked).toEqual([{ download: "card.png", href: "blob:card" }]);
    expect(document.querySelector("a")).toBeNull();
    vi.advanceTimersByTime(9_999);
    expect(revoke).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(revoke).toHaveBeenCalledWith("blob:card");
  });

  it("writes one image/png clipboard item", async () => {
    const write = vi.fn(async () => {});
    class FakeItem {
      constructor(readonly items: Record<string, Blob>) {}
    }
    vi.stubGlobal("ClipboardItem", FakeItem);
    Object.defineProperty(navigator, "clipboard", { value: { write }, configurable: true });
    const png = new Blob(["png"], { type: "image/png" });
    await copyImageToClipboard(png);
    expect(write).toHaveBeenCalledWith([new FakeItem({ "image/png": png })]);
  });
});
