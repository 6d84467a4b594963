// The question for a protected PDF's password: the hint, or the wrong-password line after a failed
// try; submitting hands the typed text back, closing the dialog in any other way cancels.
import { useId, useState } from "react";
import { focusFirst } from "../core/shell/Modal";
import { ModalForm } from "../core/shell/ModalForm";
import type { PasswordDialogProps } from "../core/shell/slots";
import { useT } from "../core/shell/translate";

export function PasswordDialog({ wrong, onSubmit, onCancel }: PasswordDialogProps) {
  const t = useT();
  const [password, setPassword] = useState("");
  const fieldId = useId();

  return (
    <ModalForm
      title={t("passwordTitle")}
      onClose={onCancel}
      className="password-dialog"
      submitLabel={t("unlock")}
      onSubmit={() => onSubmit(password)}
    >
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
    </ModalForm>
  );
}
