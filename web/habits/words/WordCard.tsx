// One word of the word book's list: the word with its memory meter and delete button, its meaning
// edited in place (saved when the field loses the focus), the sentence and where it came from.
import { Trash2 } from "lucide-react";
import { IconButton } from "../../core/shell/IconButton";
import { useT } from "../../core/shell/translate";
import { useAppStore } from "../../core/store";
import type { WordEntry } from "../../core/records";
import { topBox } from "./wordBook";
import { WordSource } from "./WordSource";

export function MemoryMeter({ box }: { box: number }) {
  const t = useT();
  const label = t("wordBox", { box, total: topBox });
  return (
    <span className="memory-meter" title={label} role="img" aria-label={label}>
      {Array.from({ length: topBox }, (_, pip) => (
        <span key={pip} className={pip < box ? "pip lit" : "pip"} />
      ))}
    </span>
  );
}

export function WordCard({ word }: { word: WordEntry }) {
  const t = useT();
  const { saveWord, removeWord } = useAppStore.getState();
  const saveMeaning = (value: string) => {
    if (value !== word.meaning) saveWord({ ...word, meaning: value.trim() });
  };
  return (
    <li className="word-card">
      <div className="word-card-head">
        <strong className="word-text"><bdi>{word.text}</bdi></strong>
        <MemoryMeter box={word.box} />
        <IconButton label={t("delete")} onClick={() => removeWord(word.id)}>
          <Trash2 size={17} aria-hidden="true" />
        </IconButton>
      </div>
      {/* Remade when the stored meaning changes, so the field always starts from it. */}
      <input
        key={word.meaning}
        className="word-meaning"
        defaultValue={word.meaning}
        placeholder={t("meaningPlaceholder")}
        aria-label={t("meaning")}
        onBlur={(event) => saveMeaning(event.currentTarget.value)}
      />
      {word.context && word.context !== word.text && <blockquote className="word-context"><bdi>{word.context}</bdi></blockquote>}
      <WordSource word={word} />
    </li>
  );
}
