// A modal dialog on the native dialog element: shown as modal while mounted, named by its heading,
// closed by Escape, the backdrop or its close button unless it is not dismissible.
import { X } from "lucide-react";
import { useEffect, useId, useRef, type MouseEvent, type ReactNode, type SyntheticEvent } from "react";
import { IconButton } from "./IconButton";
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

export function Modal({ title, children, onClose, wide = false, xl = false, className = "", dismissible = true }: ModalProps) {
  const t = useT();
  const ref = useRef<HTMLDialogElement>(null);
  const headingId = useId();

  useEffect(() => {
    const dialog = ref.current;
    if (!dialog) return;
    if (!dialog.open) {
      if (typeof dialog.showModal === "function") dialog.showModal();
      else dialog.setAttribute("open", "");
    }
    return () => {
      if (typeof dialog.close === "function") dialog.close();
      else dialog.removeAttribute("open");
    };
  }, []);

  // The browser's own Escape close would unmount nothing; the caller decides.
  const onCancel = (event: SyntheticEvent) => {
    event.preventDefault();
    if (dismissible) onClose();
  };
  const onBackdrop = (event: MouseEvent<HTMLDialogElement>) => {
    if (event.target === event.currentTarget && dismissible) onClose();
  };

  const classes = ["modal", wide && "wide", xl && "xl", className].filter(Boolean).join(" ");
  return (
    <dialog ref={ref} className={classes} aria-labelledby={headingId} onCancel={onCancel} onClick={onBackdrop}>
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
