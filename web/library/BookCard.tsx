// One book in the library list or grid: cover, title, author and progress under an open button that
// covers the card, and a button that opens the book's details.
import { memo } from "react";
import { useTranslation } from "react-i18next";
import { ArrowLeft, ArrowRight, BookOpen, Check, Ellipsis } from "lucide-react";
import { progressPercent } from "../core/progress";
import type { Book } from "../core/records";
import { bookStatus } from "./panel/listedBook";

export interface BookCardProps {
  book: Book;
  /** The active book: its card is tinted. */
  current: boolean;
  grid: boolean;
  /** The direction of the page, for the arrow of "continue reading". */
  rtl: boolean;
  onOpen: (id: string) => void;
  onEdit: (book: Book) => void;
  /** Where the card stands among all the books listed, from 1, and how many there are. */
  position: number;
  setSize: number;
}

export const BookCard = memo(function BookCard({ book, current, grid, rtl, onOpen, onEdit, position, setSize }: BookCardProps) {
  const { t } = useTranslation();
  const percent = progressPercent(book);
  const finished = bookStatus(book) === "finished";
  const classes = ["book-card", grid && "grid-card", current && "current"].filter(Boolean).join(" ");
  const Arrow = rtl ? ArrowLeft : ArrowRight;
  return (
    <div className={classes} role="listitem" aria-setsize={setSize} aria-posinset={position} aria-current={current || undefined} data-book-id={book.id}>
      <div className="book-face">
        <span className="book-cover">
          {book.cover ? <img src={book.cover} alt="" /> : <BookOpen size={grid ? 30 : 24} aria-hidden="true" />}
        </span>
        <span className="book-text">
          <span className="book-title">
            {finished && <Check size={13} className="finished-mark" aria-label={t("statusFinished")} role="img" />}
            {/* The button holds only the title its name ends with; its ::after spreads it over the card. */}
            <button type="button" className="book-open" aria-label={`${t("resume")}: ${book.title}`} onClick={() => onOpen(book.id)}>
              <span className="book-title-text" dir={book.direction?.title ?? "auto"}>{book.title}</span>
            </button>
          </span>
          <span className="book-author" dir={(book.author && book.direction?.author) || "auto"}>{book.author || t("unknownAuthor")}</span>
          <span className="book-progress" aria-hidden="true">
            <span className="book-progress-fill" style={{ inlineSize: `${percent}%` }} />
          </span>
          <span className="book-meta">
            <span className="numeric">{percent}%</span>
            <span>{t("pageOf", { page: book.progress.page, total: book.pageCount })}</span>
          </span>
          {!grid && (
            // The open button's name says it already.
            <span className="book-resume" aria-hidden="true">
              {t("resume")}
              <Arrow size={13} aria-hidden="true" />
            </span>
          )}
        </span>
      </div>
      <button type="button" className="book-details icon-button" title={t("editBook")} aria-label={`${t("editBook")}: ${book.title}`} onClick={() => onEdit(book)}>
        <Ellipsis size={17} aria-hidden="true" />
      </button>
    </div>
  );
});
