// @vitest-environment jsdom
// The book dialogs as a person uses them: saving edits, the refused blank title, tags, status with
// its finishing time, favourites, covers, shelves and removal with its failure.
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import type { PdfDocument } from "./pdf/engine";
import { storageClient } from "../core/storageClient";
import { useAppStore } from "../core/store";
import { AddShelfDialog } from "./AddShelfDialog";
import { EditBookDialog } from "./EditBookDialog";
import { RemoveBookDialog } from "./RemoveBookDialog";
import { book, freshLibrary, settled, storedBook } from "./testStore";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const field = (name: string) => screen.getByRole("textbox", { name }) as HTMLInputElement;
const type = (name: string, text: string) => fireEvent.change(field(name), { target: { value: text } });
const openPdf = {} as PdfDocument;

type EditProps = Parameters<typeof EditBookDialog>[0];

// Holds the working copy as the shell does: each change replaces it.
function EditHarness(props: Omit<EditProps, "onChange">) {
  const [copy, setCopy] = useState(props.book);
  return <EditBookDialog {...props} book={copy} onChange={setCopy} />;
}

function editDialog(target = book(), extra: Partial<Omit<EditProps, "onChange">> = {}) {
  const props = { book: target, pdf: null, notify: vi.fn(), onClose: vi.fn(), onRemove: vi.fn(), ...extra };
  render(<EditHarness {...props} />);
  return props;
}

describe("book details: title", () => {
  it.each([
    ["empty", ""],
    ["only spaces", "   "],
    ["tabs and line breaks", "\t \n"],
  ])("a title that is %s is refused: nothing stored, the dialog stays", async (_name, text) => {
    const target = book({ title: "Kept" });
    await freshLibrary([target]);
    const props = editDialog(target);
    type("Title", text);
    expect(screen.getByRole("button", { name: "Save" })).toHaveProperty("disabled", true);
    fireEvent.submit(field("Title").form!);
    expect(props.onClose).not.toHaveBeenCalled();
    expect(storedBook(target.id)?.title).toBe("Kept");
  });

  it("saves the title trimmed and the author as typed, then closes", async () => {
    const target = book();
    await freshLibrary([target]);
    const props = editDialog(target);
    type("Title", "  Anatomy of Calm  ");
    type("Author", " Mira Stone ");
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(props.onClose).toHaveBeenCalledOnce();
    await settled();
    const saved = await storageClient.get<typeof target>("books", target.id);
    expect(saved).toMatchObject({ title: "Anatomy of Calm", author: " Mira Stone ", status: "want", shelves: [] });
  });

  it("closing without saving drops the edits", async () => {
    const target = book({ title: "Same" });
    await freshLibrary([target]);
    const props = editDialog(target);
    type("Title", "Changed");
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(props.onClose).toHaveBeenCalledOnce();
    expect(storedBook(target.id)?.title).toBe("Same");
  });
});

describe("book details: tags", () => {
  it("shows the tags joined by a comma and a blank", async () => {
    const target = book({ tags: ["poetry", "رومان"] });
    await freshLibrary([target]);
    editDialog(target);
    expect(field("Tags (comma-separated)").value).toBe("poetry, رومان");
  });

  it.each([
    ["comma and blank, Arabic comma, two commas and a trailing blank", "one, two\u060Cthree,, ", ["one", "two", "three"]],
    ["only separators", " ,\u060C, ", []],
    ["Uyghur names with Arabic commas", "تارىخ\u060C شېئىر", ["تارىخ", "شېئىر"]],
  ])("%s", async (_name, text, tags) => {
    const target = book({ tags: ["old"] });
    await freshLibrary([target]);
    editDialog(target);
    type("Tags (comma-separated)", text);
    // The field keeps what was typed; the split is what is saved.
    expect(field("Tags (comma-separated)").value).toBe(text);
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(storedBook(target.id)?.tags).toEqual(tags);
  });
});

describe("book details: status and finishedAt", () => {
  const earlier = "2025-01-01T09:00:00.000Z";
  it.each([
    ["finishing sets finishedAt now", { status: "reading" as const }, "finished", "now"],
    ["finishing again keeps the first time", { status: "finished" as const, finishedAt: earlier }, "finished", earlier],
    ["reading again removes finishedAt", { status: "finished" as const, finishedAt: earlier }, "reading", undefined],
    ["to read removes finishedAt", { status: "finished" as const, finishedAt: earlier }, "want", undefined],
  ])("%s", async (_name, fields, status, finishedAt) => {
    const target = book(fields);
    await freshLibrary([target]);
    const before = new Date().toISOString();
    editDialog(target);
    fireEvent.change(screen.getByRole("combobox", { name: "Reading status" }), { target: { value: status } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await settled();
    const saved = await storageClient.get<typeof target>("books", target.id);
    expect(saved?.status).toBe(status);
    if (finishedAt === "now") expect((saved?.finishedAt ?? "") >= before).toBe(true);
    else if (finishedAt === undefined) expect(saved).not.toHaveProperty("finishedAt");
    else expect(saved?.finishedAt).toBe(finishedAt);
  });

  it("a book without status shows as to read", async () => {
    const target = book();
    await freshLibrary([target]);
    editDialog(target);
    expect((screen.getByRole("combobox", { name: "Reading status" }) as HTMLSelectElement).value).toBe("want");
  });
});

describe("book details: favourite, shelves, facts", () => {
  it("the favourite toggle is stored at once, without saving", async () => {
    const target = book({ favorite: false });
    await freshLibrary([target]);
    const props = editDialog(target);
    fireEvent.click(screen.getByRole("button", { name: "Add to favorites" }));
    expect(storedBook(target.id)?.favorite).toBe(true);
    expect(screen.getByRole("button", { name: "Remove from favorites" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(props.onClose).toHaveBeenCalled();
    await settled();
    expect((await storageClient.get<typeof target>("books", target.id))?.favorite).toBe(true);
  });

  it("shelves: one box per shelf in shelf order; ticking appends, unticking removes", async () => {
    const target = book({ shelves: ["Home"] });
    await freshLibrary([target], { shelves: ["Work", "Home", "Later"] });
    editDialog(target);
    const boxes = screen.getAllByRole("checkbox") as HTMLInputElement[];
    expect(boxes.map((b) => b.parentElement?.textContent)).toEqual(["Work", "Home", "Later"]);
    fireEvent.click(screen.getByRole("checkbox", { name: "Later" }));
    fireEvent.click(screen.getByRole("checkbox", { name: "Work" }));
    fireEvent.click(screen.getByRole("checkbox", { name: "Home" }));
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(storedBook(target.id)?.shelves).toEqual(["Later", "Work"]);
  });

  it("without shelves there is no shelf group", async () => {
    const target = book();
    await freshLibrary([target]);
    editDialog(target);
    expect(screen.queryByRole("group", { name: "Shelves" })).toBeNull();
  });

  it("shows the page count and the size in MB", async () => {
    const target = book({ pageCount: 214, size: 1_572_864 });
    await freshLibrary([target]);
    editDialog(target);
    expect(screen.getByText(/Page:/).textContent).toBe("Page: 214");
    expect(screen.getByText("1.5 MB").getAttribute("dir")).toBe("ltr");
  });

  it("the remove button hands the book over without saving", async () => {
    const target = book({ title: "Keep" });
    await freshLibrary([target]);
    const props = editDialog(target);
    type("Title", "Edited");
    fireEvent.click(screen.getByRole("button", { name: "Remove from library" }));
    expect(props.onRemove).toHaveBeenCalledWith(target);
    expect(storedBook(target.id)?.title).toBe("Keep");
  });
});

describe("book details: cover from the current page", () => {
  it.each([
    ["a book that is not open", { format: "pdf" as const }, false, openPdf, false],
    ["the open book without its document", { format: "pdf" as const }, true, null, false],
    ["an open text document", { format: "md" as const }, true, openPdf, false],
    ["the open PDF", {}, true, openPdf, true],
  ])("%s: shown %s", async (_name, fields, active, pdf, shown) => {
    const target = book(fields);
    await freshLibrary([target], {}, active ? target.id : null);
    editDialog(target, { pdf });
    expect(screen.queryByRole("button", { name: "Use current page as cover" }) !== null).toBe(shown);
  });

  it("draws the book's current page, stores the cover and says so", async () => {
    const target = book({ progress: { ...book().progress, page: 7 } });
    await freshLibrary([target], {}, target.id);
    const makeCover = vi.fn(async () => "data:image/webp;base64,AAAA");
    const props = editDialog(target, { pdf: openPdf, makeCover });
    fireEvent.click(screen.getByRole("button", { name: "Use current page as cover" }));
    await waitFor(() => expect(props.notify).toHaveBeenCalledWith("saved"));
    expect(makeCover).toHaveBeenCalledWith(openPdf, 7);
    expect(storedBook(target.id)?.cover).toBe("data:image/webp;base64,AAAA");
  });

  it("a page that cannot be drawn gives the render error and keeps the old cover", async () => {
    const target = book({ cover: "data:image/webp;base64,OLD" });
    await freshLibrary([target], {}, target.id);
    const props = editDialog(target, { pdf: openPdf, makeCover: async () => Promise.reject(new Error("broken page")) });
    fireEvent.click(screen.getByRole("button", { name: "Use current page as cover" }));
    await waitFor(() => expect(props.notify).toHaveBeenCalledWith("renderError", true));
    expect(storedBook(target.id)?.cover).toBe("data:image/webp;base64,OLD");
  });
});

describe("removal", () => {
  function removeDialog(target: ReturnType<typeof book>) {
    const props = { book: target, notify: vi.fn(), onClose: vi.fn() };
    render(<RemoveBookDialog {...props} />);
    return props;
  }

  it("shows the title literally", async () => {
    const target = book({ title: '<b>Bold</b> & "quoted"' });
    await freshLibrary([target]);
    removeDialog(target);
    expect(screen.getByText(/Remove “/).textContent).toBe(
      'Remove “<b>Bold</b> & "quoted"” and its notes from this library? Your original PDF is kept.',
    );
  });

  it("removes the record, its snapshots, its file and its position, then closes", async () => {
    const target = book();
    await freshLibrary([target]);
    await storageClient.saveFile(target.id, new TextEncoder().encode("%PDF-1.4 test"));
    const snapshot = { id: "s1", bookId: target.id, page: 1, image: "data:image/png;base64,AA", createdAt: target.addedAt };
    await storageClient.put("snapshots", snapshot.id, snapshot);
    useAppStore.setState({ snapshots: [snapshot] });
    localStorage.setItem(`progress:${target.id}`, JSON.stringify(target.progress));
    const props = removeDialog(target);
    fireEvent.click(screen.getByRole("button", { name: "Remove" }));
    await waitFor(() => expect(props.onClose).toHaveBeenCalledOnce());
    expect(storedBook(target.id)).toBeUndefined();
    expect(await storageClient.get("books", target.id)).toBeUndefined();
    expect(await storageClient.get("snapshots", snapshot.id)).toBeUndefined();
    await expect(storageClient.readFile(target.id)).rejects.toThrow();
    expect(localStorage.getItem(`progress:${target.id}`)).toBeNull();
    expect(props.notify).not.toHaveBeenCalled();
  });

  it("a failed removal keeps the dialog open with the storage error, and the book stays", async () => {
    const target = book();
    await freshLibrary([target]);
    vi.spyOn(storageClient, "remove").mockRejectedValueOnce(new Error("QuotaExceededError"));
    const props = removeDialog(target);
    fireEvent.click(screen.getByRole("button", { name: "Remove" }));
    await waitFor(() => expect(props.notify).toHaveBeenCalledWith("storageError", true));
    expect(props.onClose).not.toHaveBeenCalled();
    expect(screen.getByRole("dialog")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Remove" })).toHaveProperty("disabled", false);
    expect(storedBook(target.id)).toBeDefined();
    expect(await storageClient.get("books", target.id)).toBeDefined();
  });

  it("cancel closes without removing", async () => {
    const target = book();
    await freshLibrary([target]);
    const props = removeDialog(target);
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(props.onClose).toHaveBeenCalledOnce();
    expect(storedBook(target.id)).toBeDefined();
  });
});

describe("new shelf", () => {
  it.each([
    ["a new name is appended", ["Work"], "  Home  ", ["Work", "Home"]],
    ["a name of 50 characters is cut to 40", [], "x".repeat(50), ["x".repeat(40)]],
    ["an existing name changes nothing", ["Work"], "Work", ["Work"]],
    ["a name of blanks changes nothing", ["Work"], "   ", ["Work"]],
  ])("%s, and the dialog closes", async (_name, shelves, typed, expected) => {
    await freshLibrary([], { shelves });
    const onClose = vi.fn();
    render(<AddShelfDialog onClose={onClose} />);
    // The field's own limit stops typing at 40; a pasted longer text is cut when saved.
    fireEvent.change(field("Shelf name"), { target: { value: typed } });
    fireEvent.submit(field("Shelf name").form!);
    expect(onClose).toHaveBeenCalledOnce();
    expect(useAppStore.getState().preferences.shelves ?? []).toEqual(expected);
  });
});
