// @vitest-environment jsdom
// Escape with the celebration banner shown: the banner closes, a dialog under it stays (also when
// the browser still sends its cancel), and the press goes on to the window's own key listeners, as
// the reader's shortcuts need to close the search bar.
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { i18n } from "../../core/i18n/i18n";
import { Modal } from "../../core/shell/Modal";
import type { Achievement } from "../../core/shell/slots";
import { CelebrationBanner } from "./CelebrationBanner";

const firstBook: Achievement = { id: "firstBook", name: "firstBook", kind: "firstBook", current: 1, target: 1, earned: true };

beforeAll(async () => {
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

function escape(on: Element, composing = false): KeyboardEvent {
  const key = new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true, isComposing: composing });
  on.dispatchEvent(key);
  return key;
}

describe("Escape with the celebration banner shown", () => {
  it.each([
    ["in a page's text field", false],
    ["in a field of an open dialog", true],
  ])("%s: the banner closes, the press reaches the window, a dialog stays", (_name, withDialog) => {
    const closeBanner = vi.fn();
    const closeDialog = vi.fn();
    const heard = vi.fn();
    window.addEventListener("keydown", heard);
    render(
      <>
        <input aria-label="Find" type="search" />
        {withDialog && (
          <Modal title="Reading activity" onClose={closeDialog}>
            <input aria-label="Goal" />
          </Modal>
        )}
        <CelebrationBanner achievement={firstBook} onView={() => {}} onClose={closeBanner} />
      </>,
    );
    const field = screen.getByLabelText(withDialog ? "Goal" : "Find");
    const key = escape(field);
    if (withDialog) document.querySelector("dialog")!.dispatchEvent(new Event("cancel", { cancelable: true }));
    window.removeEventListener("keydown", heard);

    expect(closeBanner).toHaveBeenCalledTimes(1);
    expect(heard).toHaveBeenCalledTimes(1);
    expect(key.defaultPrevented).toBe(true);
    expect(closeDialog).not.toHaveBeenCalled();
  });

  it("leaves an Escape inside an input method's composition to the method", () => {
    const closeBanner = vi.fn();
    render(
      <>
        <input aria-label="Find" />
        <CelebrationBanner achievement={firstBook} onView={() => {}} onClose={closeBanner} />
      </>,
    );
    expect(escape(screen.getByLabelText("Find"), true).defaultPrevented).toBe(false);
    expect(closeBanner).not.toHaveBeenCalled();
  });
});
