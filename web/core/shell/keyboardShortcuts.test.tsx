// @vitest-environment jsdom
// What the keyboard shortcuts switch in the shell, through the host the shell installs them with:
// installed once for the shell's life, always seeing the current document, and each switch reaching
// the reader's props, the library panel, the settings dialog, focus mode and the capture.
import "fake-indexeddb/auto";
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { translator } from "../i18n/i18n";
import { makeBook } from "../records";
import { useAppStore } from "../store";
import { App } from "./App";
import type { ImportSlot, LoadedBookDocument, ReaderViewProps, ShellSlots, ShortcutHost, SnapshotDpi } from "./slots";

const initialState = useAppStore.getState();

function setUp(loadedDocument: Omit<LoadedBookDocument, "bookId">) {
  const book = makeBook({ title: "Kitab", hash: "d".repeat(64), size: 10, pageCount: 9 });
  useAppStore.setState({ ...initialState, ready: true, books: [book], activeId: book.id, preferences: { ...initialState.preferences, language: "en" } });
  const seen = { reader: null as ReaderViewProps | null, hosts: [] as ShortcutHost[], removed: 0, drawn: [] as [number, SnapshotDpi][] };
  const importSlot: ImportSlot = {
    acceptedFileTypes: ".pdf",
    importFiles: async () => {},
    importSample: async () => {},
    openActiveBook: ({ book: opened, loaded }) => loaded({ bookId: opened.id, ...loadedDocument }),
  };
  const slots: ShellSlots = {
    import: importSlot,
    ReaderView: (props) => {
      seen.reader = props;
      return null;
    },
    LibraryPanel: () => <aside className="library-panel" />,
    SettingsDialog: () => <div className="settings-dialog" />,
    snapshots: {
      render: (_pdf, page, _rect, dpi) => {
        seen.drawn.push([page, dpi]);
        return new Promise(() => {});
      },
    },
    shortcuts: {
      install: (host) => {
        seen.hosts.push(host);
        return () => void (seen.removed += 1);
      },
    },
  };
  const view = render(<App slots={slots} />);
  return { seen, view, host: () => seen.hosts[0] };
}

const shown = (selector: string) => document.querySelector(selector) !== null;

beforeEach(async () => {
  await translator.changeLanguage("en");
});

afterEach(async () => {
  cleanup();
  await translator.changeLanguage("ug");
});

describe("keyboard shortcuts in the shell", () => {
  it("are installed once for the shell's life and removed with it", () => {
    const { seen, view } = setUp({ pdf: {} });
    act(() => seen.reader!.onArea(true));
    act(() => seen.reader!.onSearch(true));
    expect(seen.hosts).toHaveLength(1);
    view.unmount();
    expect(seen.removed).toBe(1);
  });

  it.each([
    ["an open PDF", { pdf: {} }, true],
    ["a converted book", { textPages: ["<p>1</p>"] }, false],
  ])("see whether the active book is %s", (_name, loaded, pdf) => {
    const { host } = setUp(loaded);
    expect(host().activePdf()).toBe(pdf);
  });

  it("switch area mode, the search bar, the library and settings; Escape ends area, search and focus mode", () => {
    const { seen, host } = setUp({ pdf: {} });
    act(() => host().areaOn());
    act(() => host().openSearch());
    expect([seen.reader!.area, seen.reader!.showSearch]).toEqual([true, true]);

    act(() => host().toggleLibrary());
    expect(shown(".library-panel")).toBe(false);
    act(() => host().toggleLibrary());
    expect(shown(".library-panel")).toBe(true);

    act(() => seen.reader!.onFocus());
    expect(shown(".app.focus-mode")).toBe(true);
    act(() => host().escape());
    expect([seen.reader!.area, seen.reader!.showSearch, shown(".app.focus-mode")]).toEqual([false, false, false]);

    act(() => host().openSettings());
    expect(shown(".settings-dialog")).toBe(true);
  });

  it("capture the page at the current resolution", () => {
    const { seen, host } = setUp({ pdf: {} });
    act(() => host().capture(3));
    expect(seen.drawn).toEqual([[3, 150]]);
  });
});
