// The add-word dialog opened from a selection: the word (at most 120 characters), an optional
// meaning and the sentence it came from, stored as a new word due at once.
import { useState } from "react";
import { focusFirst } from "../../core/shell/Modal";
import { ModalForm } from "../../core/shell/ModalForm";
import type { AddWordDialogProps } from "../../core/shell/slots";
import { useT } from "../../core/shell/translate";
import { useAppStore } from "../../core/store";
import { newWord, wordLimit } from "./wordBook";
import "./words.css";

export function AddWordDialog({ text, context, bookTitle, page, notify, onClose }: AddWordDialogProps) {
  const t = useT();
  // A selection on a PDF page keeps its surrounding spaces; the field starts with the word itself.
  const [word, setWord] = useState(() => text.trim().slice(0, wordLimit));
  const [meaning, setMeaning] = useState("");

  const save = () => {
    if (!word.trim()) return;
    void useAppStore
      .getState()
      .saveWord(newWord(word, context, bookTitle, page, meaning))
      .then((saved) => (saved ? notify("wordSaved") : notify("storageError", true)));
    onClose();
  };

  const quoted = context.trim();
  return (
    <ModalForm title={t("addWord")} onClose={onClose} formClassName="words-content" submitLabel={t("save")} onSubmit={save}>
      <label>
        <span>{t("word")}</span>
        <input {...focusFirst} value={word} required maxLength={wordLimit} onChange={(event) => setWord(event.target.value)} />
      </label>
      <label>
        <span>{t("meaning")}</span>
        <textarea rows={3} value={meaning} placeholder={t("meaningPlaceholder")} onChange={(event) => setMeaning(event.target.value)} />
      </label>
      {quoted && quoted !== word.trim() && <blockquote className="word-context"><bdi>{quoted}</bdi></blockquote>}
    </ModalForm>
  );
}
