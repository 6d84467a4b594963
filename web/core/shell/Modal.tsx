// A modal dialog on the native dialog element: shown as modal while mounted, named by its heading,
// closed by Escape, the backdrop or its close button unless it is not dismissible.
import { X } from "lucide-react";
import { useEffect, useId, useRef, type KeyboardEvent, type MouseEvent, type ReactNode, type SyntheticEvent } from "react";
import { IconButton } from "./IconButton";
import { dialogClosed, dialogOpened } from "./topLayer";
import { useT } from "./translate";

export interface ModalProps {
  title: string;
  children?: ReactNode;
  onClose: () => void;
  wide?: boolean;
  xl?: boolean;
  className?: string;
  dismissible?: boolean;
}

/** Marks the control a dialog focuses once it is open: `<input {...focusFirst} />`. */
export const focusFirst = { "data-autofocus": "" } as const;

// React's autoFocus runs while the dialog is still closed, and opening it moves the focus to its
// first control; the named one is focused after the opening instead.
function focusNamedControl(dialog: HTMLDialogElement) {
  dialog.querySelector<HTMLElement>("[data-autofocus]")?.focus();
}

export function Modal({ title, children, onClose, wide = false, xl = false, className = "", dismissible = true }: ModalProps) {
  const t = useT();
  const ref = useRef<HTMLDialogElement>(null);
  const headingId = useId();

  useEffect(() => {
    const dialog = ref.current;
    if (!dialog) return;
    const show = () => {
      if (dialog.open) return;
      if (typeof dialog.showModal === "function") dialog.showModal();
      else dialog.setAttribute("open", "");
      dialogOpened(dialog);
    };
    show();
    focusNamedControl(dialog);
    // Chromium stops letting a page refuse a repeated Escape and closes the dialog anyway; one that
    // is still mounted opens again, since only its caller may take it away.
    dialog.addEventListener("close", show);
    return () => {
      dialog.removeEventListener("close", show);
      if (typeof dialog.close === "function") dialog.close();
      else dialog.removeAttribute("open");
      dialogClosed(dialog);
    };
  }, []);

  // The browser's own Escape close would unmount nothing; the caller decides. Refusing the key
  // itself keeps the browser from starting a close at all; the cancel covers an Escape pressed
  // while the focus is outside the dialog's content.
  // A browser that still sends the cancel after a refused key asks only once per press: the mark
  // belongs to one press and every new key press clears it first (a timer that cleared it could run
  // after the next press, which then went unanswered).
  // A press refused by a listener above the dialog (a banner that closes itself) is answered too.
  const keyHandled = useRef(false);
  useEffect(() => {
    const newPress = () => (keyHandled.current = false);
    const refused = (event: globalThis.KeyboardEvent) => {
      if (event.key === "Escape" && event.defaultPrevented) keyHandled.current = true;
    };
    window.addEventListener("keydown", newPress, true);
    window.addEventListener("keydown", refused);
    return () => {
      window.removeEventListener("keydown", newPress, true);
      window.removeEventListener("keydown", refused);
    };
  }, []);
  const escape = () => {
    if (dismissible) onClose();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== "Escape" || event.isDefaultPrevented() || event.nativeEvent.isComposing) return;
    event.preventDefault();
    keyHandled.current = true;
    escape();
  };
  const onCancel = (event: SyntheticEvent) => {
    event.preventDefault();
    if (!keyHandled.current) escape();
  };
  // Only a press that begins and ends on the backdrop is a click on it: a text selection dragged out
  // of a field ends there too, and must not throw away what was typed.
  const pressedOnBackdrop = useRef(false);
  const onPress = (event: MouseEvent<HTMLDialogElement>) => {
    pressedOnBackdrop.current = event.target === event.currentTarget;
  };
  const onBackdrop = (event: MouseEvent<HTMLDialogElement>) => {
    const fromBackdrop = pressedOnBackdrop.current;
    pressedOnBackdrop.current = false;
    if (event.target === event.currentTarget && fromBackdrop && dismissible) onClose();
  };

  const classes = ["modal", wide && "wide", xl && "xl", className].filter(Boolean).join(" ");
  return (
    <dialog ref={ref} className={classes} aria-labelledby={headingId} onCancel={onCancel} onKeyDown={onKeyDown} onMouseDown={onPress} onClick={onBackdrop}>
      <div className="modal-heading">
        <h2 id={headingId}>{title}</h2>
        <IconButton label={t("close")} onClick={onClose} disabled={!dismissible}>
          <X size={20} aria-hidden="true" />
        </IconButton>
      </div>
      {children}
    </dialog>
  );
}
