// @vitest-environment jsdom
// Modal dialogs: named by their heading; Escape, the backdrop and the close button close them only
// when dismissible; the browser's own Escape close never happens. Icon buttons' attributes.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { i18n } from "../i18n/i18n";
import { IconButton } from "./IconButton";
import { Modal } from "./Modal";

beforeAll(async () => {
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

describe("Modal", () => {
  it("is a dialog named by its heading, with the given classes", () => {
    render(
      <Modal title="Edit book" onClose={() => {}} wide className="book-dialog">
        <p>body</p>
      </Modal>,
    );
    const dialog = screen.getByRole("dialog", { name: "Edit book" });
    expect(dialog.className).toBe("modal wide book-dialog");
    expect(screen.getByRole("heading", { level: 2 }).textContent).toBe("Edit book");
  });

  it.each([
    ["dismissible", true, 1],
    ["not dismissible", false, 0],
  ])("Escape, backdrop and close button when %s", (_name, dismissible, expected) => {
    const onClose = vi.fn();
    render(
      <Modal title="T" onClose={onClose} dismissible={dismissible}>
        <p>inside</p>
      </Modal>,
    );
    const dialog = screen.getByRole("dialog");
    const cancel = new Event("cancel", { cancelable: true });
    dialog.dispatchEvent(cancel);
    expect(cancel.defaultPrevented).toBe(true);
    expect(onClose).toHaveBeenCalledTimes(expected);
    // The key itself is refused too, so the browser never starts a close of its own.
    const key = new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true });
    screen.getByText("inside").dispatchEvent(key);
    expect(key.defaultPrevented).toBe(true);
    expect(onClose).toHaveBeenCalledTimes(2 * expected);
    // A cancel that follows the same press is refused without asking a second time.
    const late = new Event("cancel", { cancelable: true });
    dialog.dispatchEvent(late);
    expect(late.defaultPrevented).toBe(true);
    expect(onClose).toHaveBeenCalledTimes(2 * expected);

    fireEvent.click(screen.getByText("inside"));
    expect(onClose).toHaveBeenCalledTimes(2 * expected);
    // A press begun inside the content and let go over the backdrop (a dragged text selection).
    fireEvent.mouseDown(screen.getByText("inside"));
    fireEvent.click(dialog);
    expect(onClose).toHaveBeenCalledTimes(2 * expected);
    fireEvent.mouseDown(dialog);
    fireEvent.click(dialog);
    expect(onClose).toHaveBeenCalledTimes(3 * expected);

    const close = screen.getByRole("button", { name: "Close" }) as HTMLButtonElement;
    expect(close.disabled).toBe(!dismissible);
    fireEvent.click(close);
    expect(onClose).toHaveBeenCalledTimes(4 * expected);
  });

  it("answers every press: one whose key goes outside the content right after a handled one", () => {
    const onClose = vi.fn();
    render(
      <Modal title="T" onClose={onClose}>
        <input aria-label="Answer" />
      </Modal>,
    );
    const dialog = screen.getByRole("dialog");
    const escape = () => new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true });
    // First press in a field of the dialog, the second (no time between them) with the focus on the
    // page, where only the dialog's cancel tells of it.
    screen.getByLabelText("Answer").dispatchEvent(escape());
    document.body.dispatchEvent(escape());
    dialog.dispatchEvent(new Event("cancel", { cancelable: true }));
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it("is open while mounted and closed when unmounted", () => {
    const { unmount } = render(<Modal title="T" onClose={() => {}} />);
    const dialog = screen.getByRole("dialog") as HTMLDialogElement;
    expect(dialog.hasAttribute("open")).toBe(true);
    unmount();
    expect(dialog.hasAttribute("open")).toBe(false);
  });
});

describe("IconButton", () => {
  it("carries its label, pressed, expanded and controlled element", () => {
    const onClick = vi.fn();
    render(
      <IconButton label="Hide book list" active expanded controls="library-panel" onClick={onClick}>
        <svg />
      </IconButton>,
    );
    const button = screen.getByRole("button", { name: "Hide book list" });
    expect(button.getAttribute("type")).toBe("button");
    expect(button.className).toBe("icon-button active");
    expect(button.getAttribute("title")).toBe("Hide book list");
    expect(button.getAttribute("aria-pressed")).toBe("true");
    expect(button.getAttribute("aria-expanded")).toBe("true");
    expect(button.getAttribute("aria-controls")).toBe("library-panel");
    fireEvent.click(button);
    expect(onClick).toHaveBeenCalledOnce();
  });

  it("has no pressed state unless asked and can be disabled", () => {
    render(
      <IconButton label="Settings" disabled>
        <svg />
      </IconButton>,
    );
    const button = screen.getByRole("button", { name: "Settings" }) as HTMLButtonElement;
    expect(button.hasAttribute("aria-pressed")).toBe(false);
    expect(button.className).toBe("icon-button");
    expect(button.disabled).toBe(true);
  });
});
