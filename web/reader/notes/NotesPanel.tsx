// The reader's notes panel: the export row, then one card per annotation in the order they were
// made, each going to its page, turned into a quote card or removed.
import "./notes.css";
import "./panelCards.css";
import { useTranslation } from "react-i18next";
import { Palette, Trash2 } from "lucide-react";
import { useAppStore } from "../../core/store";
import { exportNotesFile } from "./exportNotes";

export interface NotesPanelProps {
  bookId: string;
  onGoTo(page: number): void;
  /** Opens the designer on a quote of the text; the button is not offered without it. */
  onMakeCard?: (text: string) => void;
}

export function NotesPanel({ bookId, onGoTo, onMakeCard }: NotesPanelProps) {
  const { t } = useTranslation();
  const annotations = useAppStore((state) => state.books.find((book) => book.id === bookId)?.annotations);
  const updateBook = useAppStore((state) => state.updateBook);

  // The export takes the book as it is at the moment of the press.
  const exportAs = (word: boolean) => {
    const book = useAppStore.getState().books.find((b) => b.id === bookId);
    if (book) void exportNotesFile(book, word);
  };
  const remove = (id: string) => {
    const book = useAppStore.getState().books.find((b) => b.id === bookId);
    if (book) updateBook(bookId, { annotations: book.annotations.filter((annotation) => annotation.id !== id) });
  };

  return (
    <>
      <div className="notes-export">
        <span className="export-label">{t("exportNotes")}</span>
        <button type="button" className="secondary" data-export="md" onClick={() => exportAs(false)}>
          Markdown
        </button>
        <button type="button" className="secondary" data-export="docx" onClick={() => exportAs(true)}>
          Word
        </button>
      </div>
      {!annotations || annotations.length === 0 ? (
        <p className="panel-empty">{t("emptyNotes")}</p>
      ) : (
        <ul className="panel-cards note-cards" role="list">
          {annotations.map((annotation) => (
            <li key={annotation.id} className={`panel-card note-card text-note ${annotation.color}`} data-note={annotation.id}>
              <button type="button" className="card-main" onClick={() => onGoTo(annotation.page)}>
                <span className="card-page">
                  {t("page")} {annotation.page}
                </span>
                <blockquote dir="auto">{annotation.text}</blockquote>
                {annotation.note !== "" && (
                  <span className="card-note" dir="auto">
                    {annotation.note}
                  </span>
                )}
              </button>
              <span className="card-actions">
                {onMakeCard && (
                  <button
                    type="button"
                    className="icon-button"
                    title={t("makeQuoteCard")}
                    aria-label={t("makeQuoteCard")}
                    onClick={() => onMakeCard(annotation.text)}
                  >
                    <Palette size={15} aria-hidden="true" />
                  </button>
                )}
                <button type="button" className="icon-button" title={t("removeNote")} aria-label={t("removeNote")} onClick={() => remove(annotation.id)}>
                  <Trash2 size={15} aria-hidden="true" />
                </button>
              </span>
            </li>
          ))}
        </ul>
      )}
    </>
  );
}
