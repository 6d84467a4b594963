// @vitest-environment jsdom
// The shell's snapshot flow with the real store: a capture opens the preview and ends area mode, a
// failed drawing shows the render error, a resolution choice draws the same area again and holds
// for later captures, an earlier capture that finishes late is dropped, and nothing is drawn
// without an open PDF.
import "fake-indexeddb/auto";
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { translator } from "../i18n/i18n";
import { makeBook, type PageRect } from "../records";
import { useAppStore } from "../store";
import { App } from "./App";
import { dismissToast, useShellStore } from "./shellState";
import type { ImportSlot, LoadedBookDocument, ReaderViewProps, SnapshotDpi, SnapshotPicture, SnapshotPreviewProps } from "./slots";

const initialState = useAppStore.getState();

interface Drawing {
  pdf: unknown;
  page: number;
  rect: PageRect | undefined;
  dpi: SnapshotDpi;
  resolve(picture: SnapshotPicture): void;
  reject(error: Error): void;
}

function picture(width: number, height: number): SnapshotPicture {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  return { canvas, png: new Blob(["png"], { type: "image/png" }), image: `data:image/png;base64,${width}` };
}

function setUp(loadedDocument: Omit<LoadedBookDocument, "bookId">) {
  const book = makeBook({ title: "Kitab", hash: "b".repeat(64), size: 10, pageCount: 9 });
  useAppStore.setState({ ...initialState, ready: true, books: [book], activeId: book.id, preferences: { ...initialState.preferences, language: "en" } });
  const drawings: Drawing[] = [];
  const seen = { reader: null as ReaderViewProps | null, preview: null as SnapshotPreviewProps | null };
  const importSlot: ImportSlot = {
    acceptedFileTypes: ".pdf",
    importFiles: async () => {},
    importSample: async () => {},
    openActiveBook: ({ book: opened, loaded }) => loaded({ bookId: opened.id, ...loadedDocument }),
  };
  const ReaderView = (props: ReaderViewProps) => {
    seen.reader = props;
    return null;
  };
  const SnapshotPreview = (props: SnapshotPreviewProps) => {
    seen.preview = props;
    return <div data-testid="preview" />;
  };
  const snapshots = {
    render: (pdf: unknown, page: number, rect: PageRect | undefined, dpi: SnapshotDpi) =>
      new Promise<SnapshotPicture>((resolve, reject) => drawings.push({ pdf, page, rect, dpi, resolve, reject })),
  };
  render(<App slots={{ import: importSlot, ReaderView, SnapshotPreview, snapshots }} />);
  const previewShown = () => document.querySelector("[data-testid=preview]") !== null;
  return { book, drawings, seen, previewShown };
}

const finish = (drawing: Drawing, result: SnapshotPicture | Error) =>
  act(async () => {
    if (result instanceof Error) drawing.reject(result);
    else drawing.resolve(result);
  });

beforeEach(async () => {
  await translator.changeLanguage("en");
});

afterEach(async () => {
  cleanup();
  act(() => dismissToast());
  await translator.changeLanguage("ug");
});

describe("capturing a snapshot", () => {
  const pdf = { numPages: 9 };
  const area = { x: 0.5, y: 0.5, width: 0.25, height: 0.25 };

  it("draws the area at 150 DPI, opens the preview with it and ends area mode", async () => {
    const { book, drawings, seen } = setUp({ pdf });
    act(() => seen.reader!.onArea(true));
    expect(seen.reader!.area).toBe(true);
    act(() => seen.reader!.onCapture!(4, area));
    expect(drawings.map(({ pdf: drawn, page, rect, dpi }) => ({ drawn, page, rect, dpi }))).toEqual([{ drawn: pdf, page: 4, rect: area, dpi: 150 }]);
    // Area mode stays on until the picture is there.
    expect(seen.reader!.area).toBe(true);
    const shown = picture(310, 439);
    await finish(drawings[0], shown);
    expect(seen.preview!.draft).toMatchObject({ ...shown, page: 4, bookId: book.id, rect: area });
    expect(seen.preview!.dpi).toBe(150);
    expect(seen.reader!.area).toBe(false);
  });

  it("shows the render error and no preview when the page cannot be drawn", async () => {
    const { drawings, seen, previewShown } = setUp({ pdf });
    act(() => seen.reader!.onArea(true));
    act(() => seen.reader!.onCapture!(2));
    await finish(drawings[0], new Error("broken page"));
    expect(previewShown()).toBe(false);
    expect(useShellStore.getState().toast).toMatchObject({ key: "renderError", error: true });
    expect(seen.reader!.area).toBe(true);
  });

  it("draws the same area again at a new resolution, keeps it for the next capture and frees the old picture", async () => {
    const { drawings, seen } = setUp({ pdf });
    act(() => seen.reader!.onCapture!(4, area));
    const first = picture(310, 439);
    await finish(drawings[0], first);
    act(() => seen.preview!.onDpi(300));
    expect(drawings[1]).toMatchObject({ page: 4, rect: area, dpi: 300 });
    const second = picture(620, 877);
    await finish(drawings[1], second);
    expect(seen.preview!.draft.canvas).toBe(second.canvas);
    expect(seen.preview!.dpi).toBe(300);
    expect(first.canvas.width).toBe(0);

    act(() => seen.preview!.onClose());
    expect(second.canvas.width).toBe(0);
    act(() => seen.reader!.onCapture!(5));
    expect(drawings[2]).toMatchObject({ page: 5, rect: undefined, dpi: 300 });
  });

  it("drops an earlier capture that finishes after a later one", async () => {
    const { drawings, seen } = setUp({ pdf });
    act(() => seen.reader!.onCapture!(1));
    act(() => seen.reader!.onCapture!(2));
    const late = picture(100, 100);
    await finish(drawings[1], picture(200, 200));
    await finish(drawings[0], late);
    expect(seen.preview!.draft.page).toBe(2);
    expect(late.canvas.width).toBe(0);
  });

  it("draws nothing for a converted book", () => {
    const { drawings, seen, previewShown } = setUp({ textPages: ["<p>1</p>"] });
    act(() => seen.reader!.onCapture!(1));
    expect(drawings).toEqual([]);
    expect(previewShown()).toBe(false);
  });
});
