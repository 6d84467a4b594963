// The window's key-down listener: each press is read into the shortcut table with the current
// book, document and language, and its action is carried out on the shell, the reader or the store.
import { currentBook, useAppStore } from "../../core/store";
import type { ShortcutHost, ShortcutsSlot } from "../../core/shell/slots";
import { toggleBookmarkAt } from "../bookmarks/bookmarkToggle";
import { focusTarget } from "./focusTarget";
import { trackPointerFocus } from "./pointerFocus";
import { dispatchReaderPage, dispatchReaderZoom } from "./readerEvents";
import { handleShortcutKey, type ShortcutEffect, type ShortcutState } from "./shortcutTable";

function currentState(host: ShortcutHost): ShortcutState {
  const state = useAppStore.getState();
  const { preferences } = state;
  const book = currentBook(state, state.activeId);
  return {
    book: book ? { page: book.progress.page, mode: book.progress.mode } : null,
    isPdf: book !== undefined && host.activePdf(),
    language: preferences.language,
  };
}

// The search bar takes the focus when it opens; one already open takes it again.
function focusSearchField() {
  document.querySelector<HTMLInputElement>(".search-bar .search-field")?.focus();
}

function carryOut(effect: ShortcutEffect, host: ShortcutHost) {
  const { books, activeId, updateBook } = useAppStore.getState();
  switch (effect.type) {
    case "escape":
      return host.escape();
    case "openFilePicker":
      return host.openFilePicker();
    case "openSearch":
      host.openSearch();
      return focusSearchField();
    case "toggleLibrary":
      return host.toggleLibrary();
    case "openSettings":
      return host.openSettings();
    case "areaOn":
      return host.areaOn();
    case "capture":
      return host.capture(effect.page);
    case "toggleBookmark":
      if (activeId) toggleBookmarkAt(activeId, effect.page);
      return;
    case "toggleFavorite": {
      const book = books.find((b) => b.id === activeId);
      if (book) updateBook(book.id, { favorite: !book.favorite });
      return;
    }
    case "goToPage":
      return dispatchReaderPage(effect.page);
    case "zoom":
      return dispatchReaderZoom(effect.delta);
  }
}

// A control that a pointer click focused is not the keyboard's: its Space pages the book.
function keyFocus(target: EventTarget | null, pointerFocus: { isPointerFocused(element: Element): boolean }) {
  const focus = focusTarget(target);
  return focus === "control" && target instanceof Element && pointerFocus.isPointerFocused(target) ? "other" : focus;
}

export function listenForShortcuts(host: ShortcutHost): () => void {
  const pointerFocus = trackPointerFocus(window);
  const onKeyDown = (event: KeyboardEvent) => {
    const action = handleShortcutKey(
      {
        key: event.key,
        ctrlKey: event.ctrlKey,
        metaKey: event.metaKey,
        shiftKey: event.shiftKey,
        focus: keyFocus(event.target, pointerFocus),
        dialogOpen: document.querySelector("dialog[open]") !== null,
        composing: event.isComposing,
      },
      currentState(host),
    );
    if (action.preventDefault) event.preventDefault();
    if (action.effect) carryOut(action.effect, host);
  };
  window.addEventListener("keydown", onKeyDown);
  return () => {
    window.removeEventListener("keydown", onKeyDown);
    pointerFocus.stop();
  };
}

export const shortcutsSlot: ShortcutsSlot = { install: listenForShortcuts };
