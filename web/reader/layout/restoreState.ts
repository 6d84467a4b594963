// Holds the stored reading position in view while page geometry settles: restores again on every
// geometry change until the reader scrolls, and stores nothing from scroll events until then (the
// scroll events of its own restores never). One restore at mount lands pages away in a long book.
//
// Drive it from a layout effect, so that a restore lands in the same frame as the geometry change
// that caused it, and give the viewport `overflow-anchor: none` so that the browser does not move
// the scroll position on its own.
import type { ReaderPosition } from "./readerPosition";

export interface RestoreState {
  // True while the anchor is kept in view and scroll events are not stored.
  readonly holding: boolean;
  readonly anchor: ReaderPosition;
  // The scroll position the last restore produced; its scroll event is the reader's own.
  readonly echoTop: number | null;
}

export type RestoreEvent =
  // Page 1 has been read: natural width and first aspect are real now.
  | { type: "geometryKnown"; stored: ReaderPosition }
  // The page width, the mode or (converted documents) the zoom changed.
  | { type: "layoutChanged"; stored: ReaderPosition }
  // A page reported its aspect, or a converted page's height changed: slot tops moved.
  | { type: "topsChanged" }
  // goToPage: the progress is already stored; show that page from its top.
  | { type: "jumped"; to: ReaderPosition }
  // The view set the scroll position for a restore; the value read back after setting it.
  | { type: "applied"; scrollTop: number }
  // A scroll event of the viewport.
  | { type: "scrolled"; scrollTop: number };

export interface RestoreStep {
  state: RestoreState;
  // When set, scroll to this position (restoreScrollTop) and report the result with "applied".
  restoreTo: ReaderPosition | null;
  // When true, store the progress this scroll shows (progressFromScroll).
  save: boolean;
}

// Our own scroll events carry the value read back, so a pixel covers any rounding.
const echoSlack = 1;

function hold(state: RestoreState, anchor: ReaderPosition): RestoreStep {
  return { state: { ...state, holding: true, anchor }, restoreTo: anchor, save: false };
}

function unchanged(state: RestoreState): RestoreStep {
  return { state, restoreTo: null, save: false };
}

// Mount: restore the stored position and hold it.
export function startRestore(stored: ReaderPosition): RestoreStep {
  return hold({ holding: true, anchor: stored, echoTop: null }, stored);
}

export function advanceRestore(state: RestoreState, event: RestoreEvent): RestoreStep {
  switch (event.type) {
    case "geometryKnown":
    case "layoutChanged":
      return hold(state, state.holding ? state.anchor : event.stored);
    case "topsChanged":
      return state.holding ? hold(state, state.anchor) : unchanged(state);
    case "jumped":
      return hold(state, event.to);
    case "applied":
      return unchanged({ ...state, echoTop: event.scrollTop });
    case "scrolled":
      if (state.echoTop !== null && Math.abs(event.scrollTop - state.echoTop) <= echoSlack) {
        return unchanged({ ...state, echoTop: null });
      }
      // The reader scrolled: the position is theirs from now on.
      return { state: { ...state, holding: false, echoTop: null }, restoreTo: null, save: true };
  }
}

// Whether scroll events are stored again.
export function restoreSettled(state: RestoreState): boolean {
  return !state.holding;
}
