// The library panel's sort and view, kept for as long as the program runs: the shell unmounts the
// panel in focus mode and during the focus timer's reading phase, and showing it again must not
// undo the reader's choice. Nothing of it is stored.
import type { LibrarySort } from "./librarySort";

export interface PanelChoices {
  sort: LibrarySort;
  grid: boolean;
}

const initialChoices: PanelChoices = { sort: "recent", grid: false };
let remembered: PanelChoices = initialChoices;

export function panelChoices(): PanelChoices {
  return remembered;
}

export function rememberPanelChoices(change: Partial<PanelChoices>): void {
  remembered = { ...remembered, ...change };
}

/** Back to the first start's choices (for tests that start a fresh program). */
export function forgetPanelChoices(): void {
  remembered = initialChoices;
}
