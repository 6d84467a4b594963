// The muted line under a word: the book it came from and the page.
import { useT } from "../../core/shell/translate";
import type { WordEntry } from "../../core/records";

export function WordSource({ word }: { word: Pick<WordEntry, "bookTitle" | "page"> }) {
  const t = useT();
  return (
    <p className="word-source">
      <bdi>{word.bookTitle}</bdi> · {t("page")} <span className="numeric">{word.page}</span>
    </p>
  );
}
