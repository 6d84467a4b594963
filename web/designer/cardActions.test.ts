// The designer's actions on a drawn card and the toasts they end in.
import { describe, expect, it, vi } from "vitest";
import { copyCard, savePng, shareCard, type CardActionDeps } from "./cardActions";

const canvas = {} as HTMLCanvasElement;
const png = new Blob([new Uint8Array([137, 80, 78, 71])], { type: "image/png" });

function deps(patch: Partial<CardActionDeps> = {}): CardActionDeps {
  return {
    png: async () => png,
    saveAs: vi.fn(async () => true),
    copy: vi.fn(async () => {}),
    navigator: {},
    now: () => 1700000000123,
    ...patch,
  };
}

function abort(): Error {
  const error = new Error("dismissed");
  error.name = "AbortError";
  return error;
}

describe("card actions", () => {
  it("saves a PNG named by the time", async () => {
    const notify = vi.fn();
    const d = deps();
    await savePng(canvas, notify, d);
    expect(d.saveAs).toHaveBeenCalledWith(png, "varek-post-1700000000123.png");
    expect(notify.mock.calls).toEqual([["saved"]]);
  });

  it.each<[string, Partial<CardActionDeps>, unknown[][]]>([
    ["a cancelled save dialog shows nothing", { saveAs: async () => false }, []],
    ["a failed save shows the storage error", { saveAs: async () => Promise.reject(new Error("EACCES")) }, [["storageError", true]]],
    ["a canvas that encodes to nothing shows the storage error", { png: async () => Promise.reject(new Error("PNG_FAILED")) }, [["storageError", true]]],
  ])("%s", async (_name, patch, toasts) => {
    const notify = vi.fn();
    await savePng(canvas, notify, deps(patch));
    expect(notify.mock.calls).toEqual(toasts);
  });

  it.each<[string, CardActionDeps["navigator"], boolean, unknown[][]]>([
    ["without a share sheet it copies and says so", {}, true, [["shareCopied"]]],
    ["a sheet that cannot take files copies too", { share: vi.fn(), canShare: () => false }, true, [["shareCopied"]]],
    ["a sheet that takes files gets varek-post.png", { share: vi.fn(async () => {}), canShare: () => true }, false, []],
    ["a dismissed sheet shows nothing", { share: vi.fn(async () => Promise.reject(abort())), canShare: () => true }, false, []],
    ["another share failure shows the clipboard error", { share: vi.fn(async () => Promise.reject(new Error("x"))), canShare: () => true }, false, [["clipboardError", true]]],
  ])("share: %s", async (_name, navigator, copied, toasts) => {
    const notify = vi.fn();
    const d = deps({ navigator });
    await shareCard(canvas, notify, d);
    expect((d.copy as ReturnType<typeof vi.fn>).mock.calls.length > 0).toBe(copied);
    expect(notify.mock.calls).toEqual(toasts);
    const share = navigator.share as ReturnType<typeof vi.fn> | undefined;
    if (share?.mock.calls.length) {
      const [{ files }] = share.mock.calls[0] as [{ files: File[] }];
      expect([files[0].name, files[0].type]).toEqual(["varek-post.png", "image/png"]);
    }
  });

  it.each<[string, Partial<CardActionDeps>, unknown[][]]>([
    ["copying says the image is copied", {}, [["copied"]]],
    ["a refused copy shows the clipboard error", { copy: async () => Promise.reject(new Error("The image format could not be determined")) }, [["clipboardError", true]]],
  ])("%s", async (_name, patch, toasts) => {
    const notify = vi.fn();
    await copyCard(canvas, notify, deps(patch));
    expect(notify.mock.calls).toEqual(toasts);
  });
});
