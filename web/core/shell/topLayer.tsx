// Messages above the open dialogs. A modal dialog sits in the browser's top layer and leaves the
// rest of the page inert, so a toast or banner outside it is drawn under it and cannot be clicked;
// while a dialog is open they are drawn inside the one opened last.
import type { ReactNode } from "react";
import { createPortal } from "react-dom";
import { create } from "zustand";

/** The open modal dialogs, the one on top last. */
export const useOpenDialogs = create<{ open: HTMLDialogElement[] }>()(() => ({ open: [] }));

/** A dialog was shown as modal (again): it is now the top one. */
export function dialogOpened(dialog: HTMLDialogElement): void {
  const open = useOpenDialogs.getState().open.filter((shown) => shown !== dialog);
  useOpenDialogs.setState({ open: [...open, dialog] });
}

export function dialogClosed(dialog: HTMLDialogElement): void {
  const { open } = useOpenDialogs.getState();
  if (open.includes(dialog)) useOpenDialogs.setState({ open: open.filter((shown) => shown !== dialog) });
}

/**
 * Draws its children where it stands while no dialog is open, and inside the top dialog otherwise;
 * `frame` names the class of a box to hold them there (their usual container stays outside).
 */
export function AboveDialogs({ children, frame }: { children: ReactNode; frame?: string }) {
  const top = useOpenDialogs((state) => state.open.at(-1));
  if (!top) return <>{children}</>;
  return createPortal(frame ? <div className={`${frame} above-dialogs`}>{children}</div> : children, top);
}
