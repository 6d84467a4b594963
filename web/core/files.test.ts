// Saving and copying bytes inside the desktop host: the save dialog, export_file and clipboard_image.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { createFakeHost, installFakeHost, type FakeHost } from "./fakeHost";
import { copyImageToClipboard, saveBlobAs } from "./files";
import { setDesktopHostForTesting } from "./hostPath";

describe("files inside the desktop host", () => {
  let host: FakeHost;
  let uninstall: () => void;
  beforeEach(() => {
    host = createFakeHost();
    uninstall = installFakeHost(host);
    setDesktopHostForTesting(true);
  });
  afterEach(() => {
    setDesktopHostForTesting(false);
    uninstall();
  });

  const blob = () => new Blob([new Uint8Array([123, 34, 125])]);

  it("offers the file name in the save dialog and writes to the chosen path", async () => {
    host.dialogAnswer = "/home/reader/notes.md";
    expect(await saveBlobAs(blob(), "notes.md")).toBe(true);
    expect(host.calls[0]).toMatchObject({ name: "plugin:dialog|save", args: { options: { defaultPath: "notes.md" } } });
    expect(host.calls[1].name).toBe("export_file");
    expect(Array.from(host.exported.get("/home/reader/notes.md")!)).toEqual([123, 34, 125]);
  });

  it("titles the save dialog with the action that saves", async () => {
    host.dialogAnswer = "/home/reader/card.png";
    expect(await saveBlobAs(blob(), "card.png", "Save PNG")).toBe(true);
    expect(host.calls[0]).toMatchObject({ name: "plugin:dialog|save", args: { options: { defaultPath: "card.png", title: "Save PNG" } } });
  });

  it("writes nothing and answers false when the dialog is cancelled", async () => {
    host.dialogAnswer = null;
    expect(await saveBlobAs(blob(), "backup.json")).toBe(false);
    expect(host.calls.map((c) => c.name)).toEqual(["plugin:dialog|save"]);
  });

  it("rejects when the export fails", async () => {
    host.dialogAnswer = "/readonly/card.png";
    host.failNext("export_file", "Permission denied (os error 13)");
    await expect(saveBlobAs(blob(), "card.png")).rejects.toThrow("Permission denied (os error 13)");
  });

  it("puts the PNG bytes on the clipboard", async () => {
    await copyImageToClipboard(new Blob([new Uint8Array([137, 80, 78, 71])], { type: "image/png" }));
    expect(host.calls[0].name).toBe("clipboard_image");
    expect(Array.from(host.clipboard[0])).toEqual([137, 80, 78, 71]);
  });
});
