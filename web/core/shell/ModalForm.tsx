// A dialog that is one form: its fields, then the submit button at the end. Submitting stays on the
// page and hands over to the caller, which decides whether the dialog closes.
import type { FormEvent, ReactNode } from "react";
import { Modal } from "./Modal";

export interface ModalFormProps {
  title: string;
  onClose: () => void;
  /** The dialog's own class, beside its frame's. */
  className?: string;
  /** The form's own class, beside "form-content". */
  formClassName?: string;
  submitLabel: string;
  /** The button in the dialog's footer, under a line, instead of a plain row after the fields. */
  footer?: boolean;
  onSubmit: () => void;
  children: ReactNode;
}

export function ModalForm({ title, onClose, className, formClassName, submitLabel, footer = false, onSubmit, children }: ModalFormProps) {
  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    onSubmit();
  };
  return (
    <Modal title={title} onClose={onClose} className={className}>
      <form className={formClassName ? `form-content ${formClassName}` : "form-content"} onSubmit={submit}>
        {children}
        <div className={footer ? "modal-footer" : "button-row"}>
          <button type="submit" className="primary">
            {submitLabel}
          </button>
        </div>
      </form>
    </Modal>
  );
}
