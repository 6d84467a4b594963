// Asks before a book leaves the library; the store removes its record, snapshots, file and saved
// position. A failed removal keeps the dialog open with the error toast.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useAppStore } from "../core/store";
import { Modal } from "../core/shell/Modal";
import type { RemoveBookDialogProps } from "../core/shell/slots";

export type { RemoveBookDialogProps } from "../core/shell/slots";

export function RemoveBookDialog({ book, notify, onClose }: RemoveBookDialogProps) {
  const { t } = useTranslation();
  const removeBook = useAppStore((s) => s.removeBook);
  const [removing, setRemoving] = useState(false);

  const remove = async () => {
    setRemoving(true);
    try {
      await removeBook(book.id);
    } catch {
      setRemoving(false);
      notify("storageError", true);
      return;
    }
    onClose();
  };

  return (
    <Modal title={t("removeBook")} onClose={onClose}>
      <div className="form-content">
        {/* The title is shown as typed, never read as markup. */}
        <p>{t("removeConfirm", { title: book.title })}</p>
        <div className="modal-footer">
          <button type="button" className="secondary" onClick={onClose}>
            {t("cancel")}
          </button>
          <button type="button" className="danger" disabled={removing} onClick={() => void remove()}>
            {t("delete")}
          </button>
        </div>
      </div>
    </Modal>
  );
}
