// The review: each word of the queue, then the words answered "Show again" during it, in that
// order; an answer moves the word's box and is saved at once.
import { Check, CircleCheck, RotateCcw } from "lucide-react";
import { useState } from "react";
import { useT } from "../../core/shell/translate";
import { useAppStore } from "../../core/store";
import type { WordEntry } from "../../core/records";
import { reviewWord } from "./wordBook";
import { WordSource } from "./WordSource";

export interface ReviewCardProps {
  queue: readonly WordEntry[];
  onDone(): void;
}

export function ReviewCard({ queue, onDone }: ReviewCardProps) {
  const t = useT();
  const [items, setItems] = useState<readonly WordEntry[]>(queue);
  const [position, setPosition] = useState(0);
  const [revealed, setRevealed] = useState(false);

  const answer = (known: boolean) => {
    const { words, saveWord } = useAppStore.getState();
    const asked = items[position];
    // The stored word, which a removal may have taken away: that one is not brought back.
    const stored = words.find((word) => word.id === asked.id);
    if (stored) {
      const answered = reviewWord(stored, known);
      saveWord(answered);
      if (!known) setItems([...items, answered]);
    }
    setRevealed(false);
    setPosition(position + 1);
  };

  const word = items[position];
  if (!word) {
    return (
      <div className="review-card review-done">
        <CircleCheck size={40} aria-hidden="true" />
        <p>{t("reviewDone")}</p>
        <button type="button" className="secondary" onClick={onDone}>
          {t("wordList")}
        </button>
      </div>
    );
  }
  return (
    <div className="review-card">
      <p className="review-progress numeric">{t("reviewProgress", { current: position + 1, total: items.length })}</p>
      <strong className="review-word"><bdi>{word.text}</bdi></strong>
      {word.context && word.context !== word.text && <blockquote className="word-context"><bdi>{word.context}</bdi></blockquote>}
      {revealed ? (
        <>
          <p className={word.meaning ? "review-meaning" : "review-meaning empty"}>
            <bdi>{word.meaning || t("noMeaning")}</bdi>
          </p>
          <div className="button-row review-answers">
            <button type="button" className="secondary" onClick={() => answer(false)}>
              <RotateCcw size={16} aria-hidden="true" />
              {t("reviewAgain")}
            </button>
            <button type="button" className="primary" onClick={() => answer(true)}>
              <Check size={16} aria-hidden="true" />
              {t("reviewKnown")}
            </button>
          </div>
        </>
      ) : (
        <div className="button-row review-answers">
          <button type="button" className="primary" onClick={() => setRevealed(true)}>
            {t("showMeaning")}
          </button>
        </div>
      )}
      <WordSource word={word} />
    </div>
  );
}
