// @vitest-environment jsdom
// The note field follows its text's direction: empty, it takes the interface's (its caret and its
// placeholder at the line start of a Uyghur interface); typed, the first strong letter's.
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { NoteDialog } from "./NoteDialog";

afterEach(cleanup);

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
