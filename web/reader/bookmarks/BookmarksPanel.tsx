// The reader's bookmarks panel: the book's bookmarks by page, each going to its page or removed.
import "../notes/panelCards.css";
import { useTranslation } from "react-i18next";
import { Bookmark, Trash2 } from "lucide-react";
import { useAppStore } from "../../core/store";
import { bookmarksByPage } from "./bookmarkList";
import { removeBookmarksAt } from "./bookmarkToggle";

export interface BookmarksPanelProps {
  bookId: string;
  onGoTo(page: number): void;
}

export function BookmarksPanel({ bookId, onGoTo }: BookmarksPanelProps) {
  const { t } = useTranslation();
  const bookmarks = useAppStore((state) => state.books.find((book) => book.id === bookId)?.bookmarks);
  if (!bookmarks || bookmarks.length === 0) return <p className="panel-empty">{t("emptyBookmarks")}</p>;
  return (
    <ul className="panel-cards bookmark-cards" role="list">
      {bookmarksByPage(bookmarks).map((bookmark, i) => (
        <li key={`${bookmark.page}-${i}`} className="panel-card bookmark-card">
          <button type="button" className="card-main" onClick={() => onGoTo(bookmark.page)}>
            <Bookmark size={16} aria-hidden="true" />
            <span>{bookmark.label}</span>
          </button>
          <button
            type="button"
            className="icon-button"
            title={t("removeBookmark")}
            aria-label={t("removeBookmark")}
            onClick={() => removeBookmarksAt(bookId, bookmark.page)}
          >
            <Trash2 size={15} aria-hidden="true" />
          </button>
        </li>
      ))}
    </ul>
  );
}
