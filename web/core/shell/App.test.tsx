// @vitest-environment jsdom
// The root component with the real store: what the main panel and the status bar show, the theme
// toggle, language switching, dropped files, the busy pill, the retry of a failed opening, and the
// reader mounted for a loaded book.
import "fake-indexeddb/auto";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setDesktopHostForTesting } from "../hostPath";
import { i18n, translator } from "../i18n/i18n";
import { makeBook, type Book } from "../records";
import { setLanguageSwitcher, useAppStore } from "../store";
import { App } from "./App";
import { dismissToast, promptPassword, setBusyKey, usePasswordPrompt } from "./shellState";
import type { ImportSlot, ReaderViewProps, ShellSlots } from "./slots";

const initialState = useAppStore.getState();

function book(extra: Partial<Book> = {}): Book {
  return { ...makeBook({ title: "Kitab", hash: "a".repeat(64), size: 1_572_864, pageCount: 10 }), ...extra };
}

function seed(state: Partial<typeof initialState>, initialize: () => Promise<void> = async () => {}) {
  useAppStore.setState({ ...initialState, ...state, ready: true, initialize });
}

function importSlot(): ImportSlot & { imported: File[][]; opened: string[] } {
  const imported: File[][] = [];
  const opened: string[] = [];
  return {
    imported,
    opened,
    acceptedFileTypes: ".pdf,.txt",
    importFiles: async (files) => void imported.push(files),
    importSample: async () => {},
    openActiveBook: ({ book }) => void opened.push(book.id),
  };
}

beforeEach(async () => {
  setLanguageSwitcher((language) => translator.changeLanguage(language));
  await translator.changeLanguage("en");
  seed({ preferences: { ...initialState.preferences, language: "en" } });
});

afterEach(async () => {
  cleanup();
  act(() => {
    dismissToast();
    setBusyKey("");
  });
  usePasswordPrompt.getState().prompt?.reject(new Error("CANCELED"));
  vi.useRealTimers();
  vi.restoreAllMocks();
  await translator.changeLanguage("ug");
});

describe("main panel and status bar", () => {
  it("shows the welcome screen and the local library with no book active", () => {
    render(<App />);
    expect(screen.getByRole("heading", { name: "A little space. A whole world." })).toBeTruthy();
    expect(screen.getByText("PDF · EPUB · DOCX · MD · TXT").getAttribute("dir")).toBe("ltr");
    const status = document.querySelector(".status-bar")!;
    expect(status.textContent).toContain("Local library");
    expect(status.textContent).toContain("0 / 30 minutes");
  });

  it("shows page, progress and size of the active book while its document opens", () => {
    const active = book({ progress: { page: 3, offset: 0, zoom: 1, mode: "continuous", fit: "width" } });
    seed({ books: [active], activeId: active.id, preferences: { ...initialState.preferences, language: "en" } });
    render(<App />);
    expect(document.querySelector(".loading-reader")!.textContent).toContain("Opening your book…");
    const status = document.querySelector(".status-bar")!.textContent;
    expect(status).toContain("Reading position saved");
    expect(status).toContain("Page 3 of 10");
    expect(status).toContain("22%");
    expect(status).toContain("1.5 MB");
  });

  it("shows a failed save with the red dot", () => {
    seed({ persistenceError: true, preferences: { ...initialState.preferences, language: "en" } });
    render(<App />);
    expect(document.querySelector(".status-bar")!.textContent).toContain("Reading position could not be saved");
    expect(document.querySelector(".live-dot.error-dot")).toBeTruthy();
  });

  it("shows the storage error when loading fails", async () => {
    seed({ preferences: { ...initialState.preferences, language: "en" } }, () => Promise.reject(new Error("no db")));
    render(<App />);
    expect((await screen.findByRole("alert")).textContent).toContain("Could not save your data.");
  });

  it("mounts the reader for the loaded book, and the welcome screen again from the brand", () => {
    const active = book();
    const slot = importSlot();
    slot.openActiveBook = ({ book: opened, loaded }) => loaded({ bookId: opened.id, textPages: ["<p>1</p>"] });
    const seen: ReaderViewProps[] = [];
    const ReaderView = (props: ReaderViewProps) => {
      seen.push(props);
      return <div data-testid="reader">{props.book.title}</div>;
    };
    seed({ books: [active], activeId: active.id, preferences: { ...initialState.preferences, language: "en" } });
    render(<App slots={{ import: slot, ReaderView }} />);
    expect(screen.getByTestId("reader").textContent).toBe("Kitab");
    expect(seen.at(-1)!.textPages).toEqual(["<p>1</p>"]);
    fireEvent.click(document.querySelector(".brand")!);
    expect(screen.queryByTestId("reader")).toBeNull();
    expect(useAppStore.getState().activeId).toBeNull();
  });

  it("retries a failed opening with the same book", () => {
    vi.useFakeTimers();
    const active = book();
    const slot = importSlot();
    seed({ books: [active], activeId: active.id, preferences: { ...initialState.preferences, language: "en" } });
    render(<App slots={{ import: slot }} />);
    expect(slot.opened).toEqual([active.id]);
    act(() => setBusyKey("loading"));
    expect(screen.queryByRole("button", { name: "Try again" })).toBeNull();
    act(() => setBusyKey(""));
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(useAppStore.getState().activeId).toBeNull();
    act(() => vi.advanceTimersByTime(0));
    expect(useAppStore.getState().activeId).toBe(active.id);
    expect(slot.opened).toEqual([active.id, active.id]);
  });
});

describe("header theme toggle", () => {
  it.each([
    ["sepia turns dark", "sepia", "Night", "dark"],
    ["dusk turns light", "dusk", "Day", "light"],
    ["midnight turns light", "midnight", "Day", "light"],
    ["light turns dark", "light", "Night", "dark"],
    ["system in a light OS turns dark", "system", "Night", "dark"],
  ])("%s", (_name, theme, label, next) => {
    seed({ preferences: { ...initialState.preferences, language: "en", theme } });
    render(<App />);
    fireEvent.click(screen.getByRole("button", { name: label }));
    expect(useAppStore.getState().preferences.theme).toBe(next);
    expect(document.documentElement.dataset.theme).toBe(next);
  });
});

describe("language", () => {
  it("switches direction and title with the language", async () => {
    render(<App />);
    expect(document.documentElement.dir).toBe("ltr");
    expect(document.title).toBe("Varek Desk");
    await act(async () => useAppStore.getState().setPreferences({ language: "ug" }));
    expect(document.documentElement.dir).toBe("rtl");
    expect(document.documentElement.lang).toBe("ug");
    expect(document.title).toBe(i18n.getFixedT("ug")("appTitle"));
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe(i18n.getFixedT("ug")("welcome"));
  });
});

describe("files", () => {
  const files = ["a.pdf", "b.epub", "c.txt"].map((name) => new File(["x"], name));
  const drag = (types: string[], dropped: File[] = []) => ({ dataTransfer: { types, files: dropped } });

  function renderWithImport() {
    const slot = importSlot();
    const slots: ShellSlots = { import: slot };
    render(<App slots={slots} />);
    return { slot, app: document.querySelector(".app")! };
  }

  it("imports three dropped files in their order", () => {
    const { slot, app } = renderWithImport();
    fireEvent.dragEnter(app, drag(["Files"]));
    expect(document.querySelector(".drop-overlay")).toBeTruthy();
    fireEvent.drop(app, drag(["Files"], files));
    expect(document.querySelector(".drop-overlay")).toBeNull();
    expect(slot.imported).toEqual([files]);
  });

  it("hides the overlay once a drag leaves through nested elements, and ignores text drags", () => {
    const { app } = renderWithImport();
    const inner = document.querySelector(".welcome-screen")!;
    fireEvent.dragEnter(app, drag(["Files"]));
    fireEvent.dragEnter(inner, drag(["Files"]));
    fireEvent.dragLeave(app, drag(["Files"]));
    expect(document.querySelector(".drop-overlay")).toBeTruthy();
    fireEvent.dragLeave(inner, drag(["Files"]));
    expect(document.querySelector(".drop-overlay")).toBeNull();
    fireEvent.dragEnter(app, drag(["text/plain"]));
    expect(document.querySelector(".drop-overlay")).toBeNull();
    fireEvent.dragEnter(app, drag(["Files"]));
    expect(document.querySelector(".drop-overlay")).toBeTruthy();
  });

  it("leaves text dropped inside the page to its target", () => {
    const { slot, app } = renderWithImport();
    expect(fireEvent.drop(app, drag(["text/plain"]))).toBe(true);
    expect(slot.imported).toEqual([]);
  });

  it("opens the import picker from the welcome screen and imports what is chosen", () => {
    const { slot } = renderWithImport();
    const input = screen.getByLabelText("Choose a book file") as HTMLInputElement;
    expect(input.multiple).toBe(true);
    expect(input.accept).toBe(".pdf,.txt");
    const click = vi.spyOn(input, "click").mockImplementation(() => {});
    fireEvent.click(screen.getByRole("button", { name: "Choose a book file" }));
    expect(click).toHaveBeenCalledOnce();
    fireEvent.change(input, { target: { files } });
    expect(slot.imported).toEqual([files]);
  });
});

describe("busy pill", () => {
  it("hides while a password is asked for and shows again once it is given", async () => {
    render(<App />);
    act(() => setBusyKey("loading"));
    expect(document.querySelector(".busy-pill")!.textContent).toBe("Opening your book…");
    let answer: Promise<string> | undefined;
    act(() => {
      answer = promptPassword(false);
    });
    expect(document.querySelector(".busy-pill")).toBeNull();
    act(() => usePasswordPrompt.getState().prompt!.resolve("secret"));
    expect(await answer).toBe("secret");
    expect(document.querySelector(".busy-pill")).toBeTruthy();
  });
});

describe("dialogs and focus mode", () => {
  it("opens settings from the header and the welcome screen, and about from settings", () => {
    const SettingsDialog = ({ onAbout }: { onAbout(): void }) => (
      <div role="dialog" aria-label="settings">
        <button type="button" onClick={onAbout}>
          about
        </button>
      </div>
    );
    const AboutDialog = ({ onClose }: { onClose(): void }) => (
      <div role="dialog" aria-label="about">
        <button type="button" onClick={onClose}>
          done
        </button>
      </div>
    );
    render(<App slots={{ SettingsDialog, AboutDialog }} />);
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Language" }));
    expect(screen.getByRole("dialog", { name: "settings" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "about" }));
    expect(screen.queryByRole("dialog", { name: "settings" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "done" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Settings" }));
    expect(screen.getByRole("dialog", { name: "settings" })).toBeTruthy();
  });

  it.each([
    ["in a browser the hidden input chooses the file", false, ["input"]],
    ["inside the host the host's open dialog does, and settings close once a file is chosen", true, ["host dialog"]],
  ])("restore: %s", async (_, desktop, expected) => {
    const SettingsDialog = ({ onRestore }: { onRestore(): void }) => (
      <div role="dialog" aria-label="settings">
        <button type="button" onClick={onRestore}>
          restore
        </button>
      </div>
    );
    const steps: string[] = [];
    let chosen = () => {};
    const restoreFromHostDialog = async (whenChosen: () => void) => {
      steps.push("host dialog");
      chosen = whenChosen;
    };
    vi.spyOn(HTMLInputElement.prototype, "click").mockImplementation(() => void steps.push("input"));
    setDesktopHostForTesting(desktop);
    try {
      render(<App slots={{ SettingsDialog, restoreFromHostDialog }} />);
      fireEvent.click(screen.getByRole("button", { name: "Settings" }));
      fireEvent.click(screen.getByRole("button", { name: "restore" }));
      expect(steps).toEqual(expected);
      expect(screen.getByRole("dialog", { name: "settings" })).toBeTruthy();
      act(() => chosen());
      expect(screen.queryByRole("dialog", { name: "settings" }) === null).toBe(desktop);
    } finally {
      setDesktopHostForTesting(false);
    }
  });

  it("draws no button for a dialog that is not mounted", () => {
    render(<App />);
    for (const name of ["Designs", "Word book", "Reading activity", "Settings", "About us", "Hide book list", "Language"]) {
      expect(screen.queryByRole("button", { name })).toBeNull();
    }
  });

  it("ends a timer phase with its toast and notice; a work phase enters focus mode, the exit button leaves it", () => {
    const announced: string[][] = [];
    let timer: { onWork(): void; onPhaseEnd(phase: "work" | "rest"): void } | undefined;
    const FocusTimer = (props: { onWork(): void; onPhaseEnd(phase: "work" | "rest"): void }) => {
      timer = props;
      return null;
    };
    const active = book();
    const ReaderView = ({ onTimer }: ReaderViewProps) => (
      <button type="button" onClick={onTimer}>
        timer
      </button>
    );
    const slot = importSlot();
    slot.openActiveBook = ({ book: opened, loaded }) => loaded({ bookId: opened.id, pdf: {} });
    seed({ books: [active], activeId: active.id, preferences: { ...initialState.preferences, language: "en" } });
    render(<App slots={{ import: slot, ReaderView, FocusTimer, announcePhaseEnd: (...texts) => void announced.push(texts) }} />);
    fireEvent.click(screen.getByRole("button", { name: "timer" }));
    act(() => timer!.onPhaseEnd("work"));
    expect(screen.getByRole("status").textContent).toContain("Nice reading! Time for a short break.");
    act(() => timer!.onPhaseEnd("rest"));
    expect(screen.getByRole("status").textContent).toContain("Break is over, let us keep reading.");
    expect(announced).toEqual([
      ["Focus timer", "Nice reading! Time for a short break."],
      ["Focus timer", "Break is over, let us keep reading."],
    ]);
    act(() => timer!.onWork());
    expect(document.querySelector(".app.focus-mode")).toBeTruthy();
    expect(document.querySelector(".app-header")).toBeNull();
    expect(document.querySelector(".status-bar")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Exit focus mode" }));
    expect(document.querySelector(".app-header")).toBeTruthy();
  });
});

describe("header theme toggle with a dark system scheme", () => {
  it("shows the day button for system and sets light", () => {
    vi.stubGlobal("matchMedia", () => ({ matches: true, addEventListener() {}, removeEventListener() {} }));
    try {
      seed({ preferences: { ...initialState.preferences, language: "en", theme: "system" } });
      render(<App />);
      expect(document.documentElement.dataset.theme).toBe("dark");
      fireEvent.click(screen.getByRole("button", { name: "Day" }));
      expect(useAppStore.getState().preferences.theme).toBe("light");
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
