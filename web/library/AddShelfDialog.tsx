// The new-shelf dialog: a name of at most 40 characters, added to the shelves unless it is empty or
// already there; it closes in every case.
import { useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { useAppStore } from "../core/store";
import { addShelf, shelfNameLimit } from "./panel/shelves";
import { focusFirst, Modal } from "../core/shell/Modal";

export interface AddShelfDialogProps {
  onClose: () => void;
}

export function AddShelfDialog({ onClose }: AddShelfDialogProps) {
  const { t } = useTranslation();
  const [name, setName] = useState("");

  const save = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    const { preferences, setPreferences } = useAppStore.getState();
    const shelves = addShelf(preferences.shelves, name);
    if (shelves) setPreferences({ shelves });
    onClose();
  };

  return (
    <Modal title={t("addShelf")} onClose={onClose}>
      <form className="form-content" onSubmit={save}>
        <label>
          <span>{t("shelfName")}</span>
          <input {...focusFirst} value={name} required maxLength={shelfNameLimit} onChange={(event) => setName(event.target.value)} />
        </label>
        <p className="hint">{t("shelfHint")}</p>
        <div className="modal-footer">
          <button type="submit" className="primary">
            {t("save")}
          </button>
        </div>
      </form>
    </Modal>
  );
}
