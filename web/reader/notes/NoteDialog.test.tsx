// @vitest-environment jsdom
// The note dialog: the quote, the four colour buttons with the chosen one pressed and checked, the
// save button's label following the note field, and the field following its text's direction (empty,
// the interface's: its caret and placeholder at the line start of a Uyghur interface).
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { translator } from "../../core/i18n/i18n";
import type { HighlightColor } from "../../core/records";
import { NoteDialog } from "./NoteDialog";

beforeAll(() => {
  translator.changeLanguage("en");
  HTMLDialogElement.prototype.showModal ??= function (this: HTMLDialogElement) {
    this.setAttribute("open", "");
  };
});
afterEach(cleanup);

function Harness({ saved, closed }: { saved: string[]; closed: string[] }) {
  const [note, setNote] = useState("");
  const [color, setColor] = useState<HighlightColor>("yellow");
  return (
    <NoteDialog
      text={"Two lines\nof text"}
      note={note}
      color={color}
      onNote={setNote}
      onColor={setColor}
      onSave={() => saved.push(`${color}:${note}`)}
      onClose={() => closed.push("closed")}
    />
  );
}

describe("NoteDialog", () => {
  it("quotes the text, offers four colours in order and marks the chosen one", () => {
    render(<Harness saved={[]} closed={[]} />);
    expect(screen.getByRole("heading", { name: "Notes & highlights" })).toBeTruthy();
    expect(document.querySelector("blockquote")!.textContent).toBe("Two lines\nof text");
    const colours = () => Array.from(document.querySelectorAll(".note-color"), (b) => [b.getAttribute("aria-label"), b.getAttribute("aria-pressed"), b.querySelector("svg") !== null]);
    expect(colours()).toEqual([
      ["Yellow", "true", true],
      ["Green", "false", false],
      ["Blue", "false", false],
      ["Pink", "false", false],
    ]);
    fireEvent.click(screen.getByRole("button", { name: "Pink" }));
    expect(colours().map((c) => c[1])).toEqual(["false", "false", "false", "true"]);
  });

  it("reads Highlight while the note is empty and Save note once anything is typed", () => {
    const saved: string[] = [];
    render(<Harness saved={saved} closed={[]} />);
    const field = screen.getByRole("textbox", { name: "Write your thoughts…" });
    expect(field.getAttribute("placeholder")).toBe("Write your thoughts…");
    expect(screen.queryByRole("button", { name: "Save note" })).toBeNull();
    fireEvent.change(field, { target: { value: " " } });
    fireEvent.click(screen.getByRole("button", { name: "Save note" }));
    fireEvent.change(field, { target: { value: "" } });
    fireEvent.click(screen.getByRole("button", { name: "Green" }));
    fireEvent.click(screen.getByRole("button", { name: "Highlight" }));
    expect(saved).toEqual(["yellow: ", "green:"]);
  });

  it("closes on Escape", () => {
    const closed: string[] = [];
    render(<Harness saved={[]} closed={closed} />);
    fireEvent.keyDown(screen.getByRole("textbox"), { key: "Escape" });
    expect(closed).toEqual(["closed"]);
  });
});

describe("the note field's direction", () => {
  it.each([
    ["", null],
    ["A fine line", "ltr"],
    ["ياخشى جۈملە", "rtl"],
  ])("with %j is %s", (note, dir) => {
    render(<NoteDialog text="quote" note={note} color="yellow" onNote={() => {}} onColor={() => {}} onSave={() => {}} onClose={() => {}} />);
    const field = screen.getByRole("textbox");
    expect(field.getAttribute("dir")).toBe(dir);
    expect(field.hasAttribute("data-autofocus")).toBe(true);
  });
});
