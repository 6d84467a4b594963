// @vitest-environment jsdom
// The snapshot preview and panel with the real store over the host's commands (a fake host): each
// action's toast, what reaches the save dialog, the export and the clipboard, a failed encoding
// or write that is never shown as saved, and the panel's cards of one book.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { createFakeHost, installFakeHost, type FakeHost } from "../../core/fakeHost";
import { setDesktopHostForTesting } from "../../core/hostPath";
import { translator } from "../../core/i18n/i18n";
import { makeSnapshot, type Snapshot } from "../../core/records";
import { dismissToast, useShellStore } from "../../core/shell/shellState";
import type { SnapshotDpi, SnapshotDraft } from "../../core/shell/slots";
import { useAppStore } from "../../core/store";
import { SnapshotPreview } from "./SnapshotPreview";
import { SnapshotsPanel } from "./SnapshotsPanel";

const initialState = useAppStore.getState();
const bookId = "6f1c2b1e-8a59-4c1e-9d53-1f0f3b8a2c11";
const otherBookId = "0d7e6f8a-1b2c-4d3e-8f40-5a6b7c8d9e0f";
const pngBytes = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3];
const jpegBytes = [0xff, 0xd8, 0xff, 0xe0, 9];
const pngUrl = `data:image/png;base64,${btoa(String.fromCharCode(...pngBytes))}`;

let host: FakeHost;
let uninstall: () => void;

beforeEach(async () => {
  host = createFakeHost();
  uninstall = installFakeHost(host);
  setDesktopHostForTesting(true);
  useAppStore.setState({ ...initialState, ready: true, preferences: { ...initialState.preferences, language: "en" } });
  await translator.changeLanguage("en");
});

afterEach(async () => {
  cleanup();
  act(() => dismissToast());
  setDesktopHostForTesting(false);
  uninstall();
  await translator.changeLanguage("ug");
});

// A canvas whose encoder answers JPEG requests with `jpeg` (null: the encoder gives nothing).
function draft(jpeg: number[] | null = jpegBytes): SnapshotDraft {
  const canvas = {
    width: 1240,
    height: 1755,
    toBlob(callback: (blob: Blob | null) => void, mime: string) {
      setTimeout(() => callback(jpeg && mime === "image/jpeg" ? new Blob([new Uint8Array(jpeg)], { type: mime }) : null), 0);
    },
  } as unknown as HTMLCanvasElement;
  return { canvas, png: new Blob([new Uint8Array(pngBytes)], { type: "image/png" }), image: pngUrl, page: 4, bookId };
}

function openPreview(shown = draft()) {
  const calls = { notified: [] as [string, boolean][], closed: 0, dpis: [] as SnapshotDpi[] };
  render(
    <SnapshotPreview
      draft={shown}
      dpi={150}
      onDpi={(dpi) => calls.dpis.push(dpi)}
      notify={(key, error = false) => calls.notified.push([key, error])}
      onClose={() => (calls.closed += 1)}
    />,
  );
  return calls;
}

const button = (name: string) => screen.getByRole("button", { name });
const settled = () => act(() => new Promise((resolve) => setTimeout(resolve, 5)));

describe("snapshot preview", () => {
  it("shows the picture, its pixel size and the resolution, which it hands back when chosen", () => {
    const calls = openPreview();
    const dialog = screen.getByRole("dialog", { name: "Your snapshot" });
    expect(within(dialog).getByRole("img", { name: "Your snapshot" }).getAttribute("src")).toBe(pngUrl);
    expect(dialog.querySelector(".snapshot-size")!.textContent).toBe("1240 × 1755");
    const quality = within(dialog).getByRole("combobox", { name: "Snapshot quality" }) as HTMLSelectElement;
    expect([...quality.options].map((o) => o.textContent)).toEqual(["150 DPI", "300 DPI"]);
    expect(quality.value).toBe("150");
    fireEvent.change(quality, { target: { value: "300" } });
    expect(calls.dpis).toEqual([300]);
    const buttons = [...dialog.querySelectorAll(".button-row button")].map((b) => [b.textContent, b.className]);
    expect(buttons).toEqual([
      ["Save PNG", "secondary"],
      ["Save JPG", "secondary"],
      ["Copy image", "secondary"],
      ["Keep with this book", "primary"],
    ]);
  });

  it.each([
    ["Save PNG to a chosen path", "Save PNG", draft(), (h: FakeHost) => (h.dialogAnswer = "/home/r/p.png"), [["saved", false]], { "/home/r/p.png": pngBytes }, "varek-page-4.png"],
    ["Save JPG to a chosen path", "Save JPG", draft(), (h: FakeHost) => (h.dialogAnswer = "/home/r/p.jpg"), [["saved", false]], { "/home/r/p.jpg": jpegBytes }, "varek-page-4.jpg"],
    ["Save PNG with the dialog cancelled", "Save PNG", draft(), (h: FakeHost) => (h.dialogAnswer = null), [], {}, "varek-page-4.png"],
    [
      "Save PNG where the file cannot be written",
      "Save PNG",
      draft(),
      (h: FakeHost) => {
        h.dialogAnswer = "/readonly/p.png";
        h.failNext("export_file", "Permission denied (os error 13)");
      },
      [["storageError", true]],
      {},
      "varek-page-4.png",
    ],
    ["Save JPG where the encoder gives nothing", "Save JPG", draft(null), (h: FakeHost) => (h.dialogAnswer = "/home/r/p.jpg"), [["storageError", true]], {}, null],
  ])("%s", async (_name, action, shown, setUp, toasts, exported, offered) => {
    setUp(host);
    const calls = openPreview(shown);
    fireEvent.click(button(action));
    await waitFor(() => expect(calls.notified.length + host.calls.filter((c) => c.name === "plugin:dialog|save").length).toBeGreaterThan(0));
    await settled();
    expect(calls.notified).toEqual(toasts);
    expect(Object.fromEntries([...host.exported].map(([path, bytes]) => [path, [...bytes]]))).toEqual(exported);
    const dialogs = host.calls.filter((c) => c.name === "plugin:dialog|save").map((c) => (c.args.options as { defaultPath: string }).defaultPath);
    expect(dialogs).toEqual(offered ? [offered] : []);
    expect(calls.closed).toBe(0);
  });

  it.each([
    ["copies the PNG", false, [["copied", false]], [pngBytes]],
    ["reports a clipboard that refuses the picture", true, [["clipboardError", true]], []],
  ])("%s", async (_name, fails, toasts, clipboard) => {
    if (fails) host.failNext("clipboard_image", "The picture could not be read");
    const calls = openPreview();
    fireEvent.click(button("Copy image"));
    await waitFor(() => expect(calls.notified).toEqual(toasts));
    expect(host.clipboard.map((bytes) => [...bytes])).toEqual(clipboard);
    expect(calls.closed).toBe(0);
  });

  it("keeps the snapshot with the book once its record is written, then closes", async () => {
    const calls = openPreview();
    fireEvent.click(button("Keep with this book"));
    expect((button("Keep with this book") as HTMLButtonElement).disabled).toBe(true);
    await waitFor(() => expect(calls.closed).toBe(1));
    expect(calls.notified).toEqual([["saved", false]]);
    const [kept] = useAppStore.getState().snapshots;
    expect(kept).toMatchObject({ bookId, page: 4, image: pngUrl });
    expect(JSON.parse(host.records.get("snapshots")!.get(kept.id)!)).toEqual(kept);
  });

  it("stays open with the storage error when the record is refused, and can try again", async () => {
    host.failNext("store_put", "FOREIGN KEY constraint failed");
    const calls = openPreview();
    fireEvent.click(button("Keep with this book"));
    await waitFor(() => expect(calls.notified).toEqual([["storageError", true]]));
    expect(useAppStore.getState().snapshots).toEqual([]);
    expect(calls.closed).toBe(0);
    expect((button("Keep with this book") as HTMLButtonElement).disabled).toBe(false);
    fireEvent.click(button("Keep with this book"));
    await waitFor(() => expect(calls.closed).toBe(1));
    expect(useAppStore.getState().snapshots).toHaveLength(1);
  });
});

describe("a keep and the picture it keeps", () => {
  const props = (shown: SnapshotDraft, onClose: () => void, rendering = false) => ({
    draft: shown, rendering, dpi: 150 as SnapshotDpi, onDpi: () => {}, notify: () => {}, onClose,
  });

  it("pressed while the picture is drawn again, keeps the new picture once it is shown", async () => {
    let closed = 0;
    const old = draft();
    const view = render(<SnapshotPreview {...props(old, () => (closed += 1), true)} />);
    fireEvent.click(button("Keep with this book"));
    await settled();
    expect(useAppStore.getState().snapshots).toEqual([]);
    const redrawn = { ...draft(), image: "data:image/png;base64,AAAA" };
    view.rerender(<SnapshotPreview {...props(redrawn, () => (closed += 1))} />);
    await waitFor(() => expect(closed).toBe(1));
    expect(useAppStore.getState().snapshots.map((kept) => kept.image)).toEqual(["data:image/png;base64,AAAA"]);
  });

  it("finishing after its preview was closed and a new capture opened, leaves the new preview open", async () => {
    let closed = 0;
    const first = render(<SnapshotPreview {...props(draft(), () => (closed += 1))} />);
    fireEvent.click(button("Keep with this book"));
    first.unmount();
    render(<SnapshotPreview {...props({ ...draft(), page: 5 }, () => (closed += 1))} />);
    await waitFor(() => expect(useAppStore.getState().snapshots).toHaveLength(1));
    await settled();
    expect(closed).toBe(0);
    expect((button("Keep with this book") as HTMLButtonElement).disabled).toBe(false);
  });
});

describe("snapshot panel", () => {
  function seed(snapshots: Snapshot[]) {
    useAppStore.setState({ snapshots });
    for (const s of snapshots) {
      if (!host.records.has("snapshots")) host.records.set("snapshots", new Map());
      host.records.get("snapshots")!.set(s.id, JSON.stringify(s));
    }
  }
  const toast = () => useShellStore.getState().toast;

  function openPanel() {
    const pages: number[] = [];
    render(<SnapshotsPanel bookId={bookId} pageCount={10} onGoTo={(page) => pages.push(page)} />);
    return pages;
  }

  it("lists only the open book's snapshots in store order, each going to its page", () => {
    seed([
      makeSnapshot({ bookId, page: 7, image: pngUrl }),
      makeSnapshot({ bookId: otherBookId, page: 2, image: pngUrl }),
      makeSnapshot({ bookId, page: 3, image: pngUrl }),
    ]);
    const pages = openPanel();
    const cards = document.querySelectorAll(".snapshot-card");
    expect([...cards].map((card) => card.querySelector(".snapshot-caption")!.textContent)).toEqual(["Page 7", "Page 3"]);
    expect(screen.getByRole("img", { name: "Page 3 of 10" }).getAttribute("src")).toBe(pngUrl);
    fireEvent.click(within(cards[1] as HTMLElement).getByRole("button", { name: "Page 3 of 10" }));
    expect(pages).toEqual([3]);
  });

  it("says how to fill it when the book has none", () => {
    seed([makeSnapshot({ bookId: otherBookId, page: 2, image: pngUrl })]);
    openPanel();
    expect(screen.getByText("Capture a page or a detail to keep it here.")).toBeTruthy();
  });

  it.each([
    ["saves the stored PNG bytes and says nothing", pngUrl, () => {}, { "/home/r/s.png": pngBytes }, null],
    ["shows the storage error when the file cannot be written", pngUrl, (h: FakeHost) => h.failNext("export_file", "No space left on device"), {}, "storageError"],
    ["shows the storage error for a stored image without PNG data", "data:,", () => {}, {}, "storageError"],
  ])("Save PNG %s", async (_name, image, setUp, exported, error) => {
    host.dialogAnswer = "/home/r/s.png";
    setUp(host);
    seed([makeSnapshot({ bookId, page: 3, image })]);
    openPanel();
    fireEvent.click(screen.getByRole("button", { name: "Save PNG" }));
    await settled();
    expect(Object.fromEntries([...host.exported].map(([path, bytes]) => [path, [...bytes]]))).toEqual(exported);
    expect(toast() && { key: toast()!.key, error: toast()!.error }).toEqual(error ? { key: error, error: true } : null);
    if (image === pngUrl) {
      const offered = host.calls.find((c) => c.name === "plugin:dialog|save")!.args.options as { defaultPath: string };
      expect(offered.defaultPath).toBe("snapshot-3.png");
    }
  });

  it.each([
    ["removes the snapshot", false, 0],
    ["keeps the card silently when the delete is refused", true, 1],
  ])("%s", async (_name, fails, left) => {
    if (fails) host.failNext("store_delete", "database is locked");
    const kept = makeSnapshot({ bookId, page: 3, image: pngUrl });
    seed([kept]);
    openPanel();
    fireEvent.click(screen.getByRole("button", { name: "Remove snapshot" }));
    await settled();
    expect(document.querySelectorAll(".snapshot-card")).toHaveLength(left);
    expect(host.records.get("snapshots")!.has(kept.id)).toBe(fails);
    expect(toast()).toBeNull();
  });
});
