// @vitest-environment jsdom
// The designs list, the design-added dialog and how the shell opens the designer: a new design
// from the list starts empty with the source block off, a stored one opens as it is, the
// statistics' summary action opens a summary card.
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { App } from "../core/shell/App";
import type { StatisticsDialogProps } from "../core/shell/slots";
import { useAppStore } from "../core/store";
import { IDBFactory } from "fake-indexeddb";
import { resetBrowserDbForTesting } from "../core/browserDb";
import { translator } from "../core/i18n/i18n";
import { defaultPreferences } from "../core/records";
import { DesignAddedDialog, DesignerDialog, DesignsDialog, designsSlot } from "./index";
import { makeDesign } from "./designModel";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

// jsdom draws nothing; the preview simply stays pending.
HTMLCanvasElement.prototype.getContext = (() => null) as unknown as HTMLCanvasElement["getContext"];

async function freshStore() {
  await resetBrowserDbForTesting();
  globalThis.indexedDB = new IDBFactory();
  await translator.changeLanguage("en");
  useAppStore.setState({ ready: true, books: [], snapshots: [], activeId: null, designs: [], stats: {},
    preferences: { ...defaultPreferences, language: "en" } });
}

function Statistics({ onSummary }: StatisticsDialogProps) {
  return <button onClick={onSummary}>summary</button>;
}

const slots = { designs: designsSlot, DesignerDialog, DesignsDialog, DesignAddedDialog, StatisticsDialog: Statistics };

describe("designs dialog", () => {
  it("lists saved designs newest first and removes one at once", async () => {
    await freshStore();
    const older = { ...makeDesign("Older quote", "Book A", ""), updatedAt: "2025-01-02T10:00:00.000Z" };
    const newer = { ...makeDesign("Newer quote", "Book B", ""), thumb: "data:image/jpeg;base64,AA==" };
    useAppStore.getState().saveDesign(older);
    useAppStore.getState().saveDesign(newer);
    render(<DesignsDialog onClose={() => {}} onCreate={() => {}} onOpen={() => {}} />);
    const cards = screen.getAllByRole("listitem");
    expect(cards.map((card) => within(card).getByRole("button", { name: /quote/ }).textContent)).toEqual([
      expect.stringContaining("Newer quote"),
      expect.stringContaining("Older quote"),
    ]);
    expect(cards[1].textContent).toContain("Book A · Jan 2, 2025");
    fireEvent.click(within(cards[0]).getByRole("button", { name: "Remove" }));
    expect(useAppStore.getState().designs.map((d) => d.id)).toEqual([older.id]);
    await useAppStore.getState().flush();
  });

  it("shows the empty text without designs", async () => {
    await freshStore();
    useAppStore.setState({ designs: [] });
    render(<DesignsDialog onClose={() => {}} onCreate={() => {}} onOpen={() => {}} />);
    expect(screen.getByText(/No designs yet/)).toBeTruthy();
  });
});

describe("opening the designer from the shell", () => {
  it("a new design starts empty with the source block off", async () => {
    await freshStore();
    useAppStore.setState({ designs: [] });
    render(<App slots={slots} />);
    fireEvent.click(screen.getByRole("button", { name: "Designs" }));
    fireEvent.click(await screen.findByRole("button", { name: "New design" }));
    const designer = await screen.findByRole("dialog", { name: "Post designer" });
    expect((within(designer).getByRole("textbox", { name: "Content" }) as HTMLTextAreaElement).value).toBe("");
    expect((within(designer).getByRole("checkbox", { name: "Show book title and author" }) as HTMLInputElement).checked).toBe(false);
    expect(screen.queryByRole("dialog", { name: "Designs" })).toBeNull();
    // Nothing to act on until the first card is drawn.
    expect((within(designer).getByRole("button", { name: "Save PNG" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("the statistics' summary action opens this year's summary card", async () => {
    await freshStore();
    useAppStore.setState({ stats: { [`${new Date().getFullYear()}-01-05`]: { seconds: 1800, pages: ["b:1"] } } });
    render(<App slots={slots} />);
    fireEvent.click(screen.getByRole("button", { name: "Reading activity" }));
    fireEvent.click(await screen.findByRole("button", { name: "summary" }));
    const designer = await screen.findByRole("dialog", { name: "Year in review" });
    expect(within(designer).queryByRole("textbox", { name: "Content" })).toBeNull();
    expect(screen.queryByRole("button", { name: "summary" })).toBeNull();
  });
});

describe("design-added dialog", () => {
  it.each([
    ["later closes and says the design is saved", "Later", [["designSaved"]], false],
    ["open hands the design to the designer and closes", "Yes, open it", [], true],
  ])("%s", async (_name, button, toasts, opened) => {
    await freshStore();
    const design = makeDesign("q", "", "");
    const notify = vi.fn();
    const onOpen = vi.fn();
    const onClose = vi.fn();
    render(<DesignAddedDialog design={design} notify={notify} onOpen={onOpen} onClose={onClose} />);
    await waitFor(() => expect(document.activeElement?.textContent).toBe("Yes, open it"));
    fireEvent.click(screen.getByRole("button", { name: button }));
    expect(notify.mock.calls).toEqual(toasts);
    expect(onOpen.mock.calls.length === 1).toBe(opened);
    expect(onClose).toHaveBeenCalledOnce();
  });
});
