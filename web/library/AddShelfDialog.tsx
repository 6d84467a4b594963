// The new-shelf dialog: a name of at most 40 characters, added to the shelves unless it is empty or
// already there; it closes in every case.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useAppStore } from "../core/store";
import { addShelf, shelfNameLimit } from "./panel/shelves";
import { focusFirst } from "../core/shell/Modal";
import { ModalForm } from "../core/shell/ModalForm";

export interface AddShelfDialogProps {
  onClose: () => void;
}

export function AddShelfDialog({ onClose }: AddShelfDialogProps) {
  const { t } = useTranslation();
  const [name, setName] = useState("");

  const save = () => {
    const { preferences, setPreferences } = useAppStore.getState();
    const shelves = addShelf(preferences.shelves, name);
    if (shelves) setPreferences({ shelves });
    onClose();
  };

  return (
    <ModalForm title={t("addShelf")} onClose={onClose} submitLabel={t("save")} footer onSubmit={save}>
      <label>
        <span>{t("shelfName")}</span>
        <input {...focusFirst} value={name} required maxLength={shelfNameLimit} onChange={(event) => setName(event.target.value)} />
      </label>
      <p className="hint">{t("shelfHint")}</p>
    </ModalForm>
  );
}
