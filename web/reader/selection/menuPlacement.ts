// Where the selection menu stands: centred over the selection and kept 8 px inside the window,
// above it when there is room and below it otherwise.

export interface MenuAnchor {
  x: number;
  top: number;
  bottom: number;
}

export interface Size {
  width: number;
  height: number;
}

/** The size taken for a menu that cannot be measured. */
export const fallbackMenuSize: Readonly<Size> = Object.freeze({ width: 320, height: 46 });

const edge = 8;
const gap = 10;

/** The menu's first place, before it is laid out: its start at x, 56 px above the selection. */
export function initialMenuPlace(anchor: MenuAnchor): { left: number; top: number } {
  return { left: anchor.x, top: anchor.top - 56 };
}

export function placeSelectionMenu(anchor: MenuAnchor, measured: Size, view: Size): { left: number; top: number } {
  const width = measured.width > 0 ? measured.width : fallbackMenuSize.width;
  const height = measured.height > 0 ? measured.height : fallbackMenuSize.height;
  const left = Math.max(edge, Math.min(view.width - width - edge, anchor.x - width / 2));
  const above = anchor.top - height - gap;
  const top = above >= edge ? above : Math.min(view.height - height - edge, anchor.bottom + gap);
  return { left, top };
}
