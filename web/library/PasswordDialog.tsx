// The question for a protected PDF's password: the hint, or the wrong-password line after a failed
// try; submitting hands the typed text back, closing the dialog in any other way cancels.
import { useId, useState, type FormEvent } from "react";
import { focusFirst, Modal } from "../core/shell/Modal";
import type { PasswordDialogProps } from "../core/shell/slots";
import { useT } from "../core/shell/translate";

export function PasswordDialog({ wrong, onSubmit, onCancel }: PasswordDialogProps) {
  const t = useT();
  const [password, setPassword] = useState("");
  const fieldId = useId();

  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSubmit(password);
  };

  return (
    <Modal title={t("passwordTitle")} onClose={onCancel} className="password-dialog">
      <form className="form-content" onSubmit={submit}>
        <p className={wrong ? "danger-text" : undefined} role={wrong ? "alert" : undefined}>
          {t(wrong ? "wrongPassword" : "passwordHint")}
        </p>
        <label htmlFor={fieldId}>{t("password")}</label>
        <input
          {...focusFirst}
          id={fieldId}
          type="password"
          required
          autoComplete="off"
          value={password}
          onChange={(event) => setPassword(event.target.value)}
        />
        <div className="button-row">
          <button type="submit" className="primary">
            {t("unlock")}
          </button>
        </div>
      </form>
    </Modal>
  );
}
