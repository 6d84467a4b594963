// The word book: the list of words (search, memory meter, delete, meaning edited in place) and the
// review of the words due, which starts afresh each time its tab is opened.
import { Search } from "lucide-react";
import { useState } from "react";
import { Modal } from "../../core/shell/Modal";
import type { DialogProps } from "../../core/shell/slots";
import { useT } from "../../core/shell/translate";
import { useAppStore } from "../../core/store";
import type { WordEntry } from "../../core/records";
import { ReviewCard } from "./ReviewCard";
import { WordCard } from "./WordCard";
import { dueWords, searchWords } from "./wordBook";
import "./words.css";

type Tab = "list" | "review";

export function WordBookDialog({ onClose }: DialogProps) {
  const t = useT();
  const words = useAppStore((state) => state.words);
  const [tab, setTab] = useState<Tab>("list");
  const [search, setSearch] = useState("");
  // The queue is taken when the review opens and stays as it was while the review runs.
  const [review, setReview] = useState<{ serial: number; queue: WordEntry[] }>({ serial: 0, queue: [] });
  const dueCount = dueWords(words).length;

  const openReview = () => {
    setReview((current) => ({ serial: current.serial + 1, queue: dueWords(useAppStore.getState().words) }));
    setTab("review");
  };

  const shown = searchWords(words, search);
  return (
    <Modal title={t("wordBook")} onClose={onClose} wide>
      <div className="words-content">
        <div className="word-tabs" role="tablist">
          <button type="button" role="tab" aria-selected={tab === "list"} className={tab === "list" ? "selected" : ""} onClick={() => setTab("list")}>
            {t("wordList")} (<span className="numeric">{words.length}</span>)
          </button>
          <button
            type="button"
            role="tab"
            aria-selected={tab === "review"}
            className={tab === "review" ? "selected" : ""}
            disabled={dueCount === 0}
            onClick={openReview}
          >
            {t("review")} (<span className="numeric">{dueCount}</span>)
          </button>
        </div>

        {tab === "review" ? (
          <ReviewCard key={review.serial} queue={review.queue} onDone={() => setTab("list")} />
        ) : words.length === 0 ? (
          <p className="words-empty">{t("wordsEmpty")}</p>
        ) : (
          <>
            <label className="word-search">
              <Search size={17} aria-hidden="true" />
              <input
                type="search"
                        value={search}
                placeholder={t("searchWords")}
                aria-label={t("searchWords")}
                onChange={(event) => setSearch(event.target.value)}
              />
            </label>
            <ul className="word-list" role="list">
              {shown.map((word) => (
                <WordCard key={word.id} word={word} />
              ))}
            </ul>
          </>
        )}
      </div>
    </Modal>
  );
}
