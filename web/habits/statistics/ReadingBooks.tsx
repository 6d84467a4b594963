// The books being read, at most five and the most recently opened first, with how far each is and
// the time left at the reader's pace.
import { progressPercent } from "../../core/progress";
import type { Book, Stats } from "../../core/records";
import { formatDuration } from "../../core/shell/formatDuration";
import type { Translate } from "../../core/shell/translate";
import { estimateSecondsLeft } from "../stats";
import { booksBeingRead } from "./statisticsFigures";

export function ReadingBooks({ books, stats, t }: { books: readonly Book[]; stats: Stats; t: Translate }) {
  const reading = booksBeingRead(books);
  if (reading.length === 0) return null;
  return (
    <section className="stats-block">
      <h3>{t("statusReading")}</h3>
      <ul className="reading-books" role="list">
        {reading.map((book) => {
          const percent = progressPercent(book);
          const left = estimateSecondsLeft(book, stats);
          return (
            <li key={book.id}>
              <span className="reading-title" title={book.title} dir="auto">
                {book.title}
              </span>
              <span className="stats-bar" aria-hidden="true">
                <span style={{ inlineSize: `${percent}%` }} />
              </span>
              <span className="stats-note muted">
                {percent}% · {left > 0 ? t("timeLeft", { time: formatDuration(left, t) }) : t("estimateUnknown")}
              </span>
            </li>
          );
        })}
      </ul>
    </section>
  );
}
