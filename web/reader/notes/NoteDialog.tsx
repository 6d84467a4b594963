// The note dialog over a selection: the selected text, four colours and a note; saving keeps it as
// a highlight (no note) or a note on the book.
import "./notes.css";
import { useTranslation } from "react-i18next";
import { Check } from "lucide-react";
import { highlightColors } from "../../core/records";
import { focusFirst, Modal } from "../../core/shell/Modal";
import { fieldDirection } from "../../core/rtlText";
import type { NoteDialogProps } from "../../core/shell/slots";

export function NoteDialog({ text, note, color, onNote, onColor, onSave, onClose }: NoteDialogProps) {
  const { t } = useTranslation();
  return (
    <Modal title={t("notes")} onClose={onClose} className="note-dialog">
      <div className="form-content">
        <blockquote className="note-quote" dir="auto">
          {text}
        </blockquote>
        <div className="note-colors">
          {highlightColors.map((choice) => (
            <button
              key={choice}
              type="button"
              className={`note-color ${choice}`}
              title={t(choice)}
              aria-label={t(choice)}
              aria-pressed={choice === color}
              onClick={() => onColor(choice)}
            >
              {choice === color && <Check size={16} aria-hidden="true" />}
            </button>
          ))}
        </div>
        <textarea
          {...focusFirst}
          className="note-field"
          rows={4}
          dir={fieldDirection(note)}
          value={note}
          placeholder={t("notePlaceholder")}
          aria-label={t("notePlaceholder")}
          onChange={(event) => onNote(event.target.value)}
        />
        <div className="button-row">
          <button type="button" className="primary" onClick={onSave}>
            {note === "" ? t("highlight") : t("saveNote")}
          </button>
        </div>
      </div>
    </Modal>
  );
}
