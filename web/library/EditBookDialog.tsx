// The book details dialog: title, author, tags, reading status and shelves edited on a copy until
// saved; the favourite toggle and a new cover are stored at once; removal hands over to its dialog.
import { useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { ImagePlus, Star, Trash2 } from "lucide-react";
import { timestamp } from "../core/ids";
import { bookFormat, type Book } from "../core/records";
import { useAppStore } from "../core/store";
import type { PdfDocument } from "./pdf/engine";
import { bookEditPatch, declaredDirection, editedTitle, formatSizeMb } from "./panel/bookEdit";
import { bookStatus, readingStatuses, type ReadingStatus } from "./panel/listedBook";
import { setBookShelf } from "./panel/shelves";
import { formatTags, parseTags } from "./panel/tags";
import { Modal } from "../core/shell/Modal";
import type { EditBookDialogProps as ShellEditBookDialogProps } from "../core/shell/slots";

const noShelves: readonly string[] = [];

const statusLabels = { want: "statusWant", reading: "statusReading", finished: "statusFinished" } as const;

export interface EditBookDialogProps extends ShellEditBookDialogProps {
  /** Draws the cover from a page of the open document; the PDF service by default. */
  makeCover?: (doc: PdfDocument, page: number) => Promise<string>;
}

async function pdfCover(doc: PdfDocument, page: number): Promise<string> {
  // Loaded when asked for, so the dialog does not pull in the PDF engine.
  const { makePdfCover } = await import("./pdf/engine");
  return makePdfCover(doc, page);
}

// `book` is the shell's working copy: each change hands a new copy to onChange, and only saving
// writes it to the store. The favourite and a new cover are written at once.
export function EditBookDialog({ book, onChange, pdf, notify, onClose, onRemove, makeCover = pdfCover }: EditBookDialogProps) {
  const { t, i18n } = useTranslation();
  const stored = useAppStore((s) => s.books.find((b) => b.id === book.id));
  const activeId = useAppStore((s) => s.activeId);
  const shelves = useAppStore((s) => s.preferences.shelves) ?? noShelves;
  const updateBook = useAppStore((s) => s.updateBook);
  // What was typed, kept as typed; the copy holds the split tags.
  const [tagsText, setTagsText] = useState(() => formatTags(book.tags));
  const [coverBusy, setCoverBusy] = useState(false);

  const change = (patch: Partial<Book>) => onChange({ ...book, ...patch });
  const titleRefused = editedTitle(book.title) === null;
  const openDocument = pdf ? (pdf as PdfDocument) : null;
  const canSetCover = activeId === book.id && openDocument !== null && bookFormat(book) === "pdf";

  const save = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    const form = { title: book.title, author: book.author, tags: book.tags, status: book.status, shelves: book.shelves };
    const patch = bookEditPatch(stored ?? book, form, timestamp(new Date()));
    // A title of blanks is refused like an empty one: nothing is stored and the dialog stays.
    if (patch === null) return;
    updateBook(book.id, patch);
    onClose();
  };

  const toggleFavorite = () => {
    const favorite = !book.favorite;
    change({ favorite });
    updateBook(book.id, { favorite });
  };

  const setCover = async () => {
    if (!openDocument) return;
    setCoverBusy(true);
    try {
      const cover = await makeCover(openDocument, (stored ?? book).progress.page);
      updateBook(book.id, { cover });
      notify("saved");
    } catch {
      notify("renderError", true);
    } finally {
      setCoverBusy(false);
    }
  };

  const added = new Date(book.addedAt);
  const addedText = Number.isNaN(added.getTime()) ? "" : added.toLocaleDateString(i18n.language);

  return (
    <Modal title={t("editBook")} onClose={onClose}>
      <form className="form-content book-form" onSubmit={save} noValidate>
        <label>
          <span>{t("title")}</span>
          <input
            value={book.title}
            dir={declaredDirection(book.title, stored?.title, book.direction?.title)}
            required
            aria-required="true"
            aria-invalid={titleRefused}
            onChange={(event) => change({ title: event.target.value })}
          />
        </label>
        <label>
          <span>{t("author")}</span>
          <input
            value={book.author}
            dir={declaredDirection(book.author, stored?.author, book.direction?.author)}
            onChange={(event) => change({ author: event.target.value })}
          />
        </label>
        <label>
          <span>{t("tags")}</span>
          <input
            value={tagsText}
            onChange={(event) => {
              setTagsText(event.target.value);
              change({ tags: parseTags(event.target.value) });
            }}
          />
        </label>
        <label>
          <span>{t("readingStatus")}</span>
          <select value={bookStatus(book)} onChange={(event) => change({ status: event.target.value as ReadingStatus })}>
            {readingStatuses.map((option) => (
              <option key={option} value={option}>
                {t(statusLabels[option])}
              </option>
            ))}
          </select>
        </label>
        {shelves.length > 0 && (
          <fieldset className="book-shelves">
            <legend>{t("shelves")}</legend>
            {shelves.map((name) => (
              <label key={name} className="check-row">
                <input
                  type="checkbox"
                  checked={book.shelves?.includes(name) ?? false}
                  onChange={(event) => change({ shelves: setBookShelf(book.shelves, name, event.target.checked) })}
                />
                <span>{name}</span>
              </label>
            ))}
          </fieldset>
        )}
        <p className="book-facts">
          <span>
            {t("page")}: <span className="numeric">{book.pageCount}</span>
          </span>
          <span dir="ltr" className="numeric">
            {formatSizeMb(book.size)}
          </span>
          {addedText && <span>{addedText}</span>}
        </p>
        <div className="button-row">
          <button type="button" className="secondary" aria-pressed={book.favorite} onClick={toggleFavorite}>
            <Star size={15} fill={book.favorite ? "currentColor" : "none"} aria-hidden="true" />
            {book.favorite ? t("unfavorite") : t("favorite")}
          </button>
          {canSetCover && (
            <button type="button" className="secondary" disabled={coverBusy} onClick={() => void setCover()}>
              <ImagePlus size={15} aria-hidden="true" />
              {t("setCover")}
            </button>
          )}
        </div>
        <div className="modal-footer">
          <button type="button" className="danger-text" onClick={() => onRemove(stored ?? book)}>
            <Trash2 size={15} aria-hidden="true" />
            {t("removeBook")}
          </button>
          <button type="submit" className="primary" disabled={titleRefused}>
            {t("save")}
          </button>
        </div>
      </form>
    </Modal>
  );
}
