// Follows the selection's design action: the quote is saved; open it now or later.
import { focusFirst, Modal } from "../core/shell/Modal";
import type { DesignAddedDialogProps } from "../core/shell/slots";
import { useT } from "../core/shell/translate";

export function DesignAddedDialog({ design, onOpen, onClose, notify }: DesignAddedDialogProps) {
  const t = useT();
  return (
    <Modal title={t("designAdded")} onClose={onClose}>
      <div className="form-content">
        <p>{t("openDesignNow")}</p>
      </div>
      <div className="modal-footer">
        <button
          type="button"
          className="secondary"
          onClick={() => {
            onClose();
            notify("designSaved");
          }}
        >
          {t("later")}
        </button>
        <button
          type="button"
          className="primary"
          {...focusFirst}
          onClick={() => {
            onOpen(design);
            onClose();
          }}
        >
          {t("openDesign")}
        </button>
      </div>
    </Modal>
  );
}
