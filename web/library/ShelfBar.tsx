// The library's filter tabs with their counts, one chip per shelf (the selected one with its delete
// button) and the button that starts a new shelf.
import { useTranslation } from "react-i18next";
import { Plus, Star, X } from "lucide-react";
import type { TextKey } from "../core/i18n/i18n";
import { libraryTabs, selectedShelf, shelfFilter, type LibraryTab } from "./panel/libraryFilter";

const tabLabels: Record<LibraryTab, TextKey> = {
  all: "allBooks",
  favorites: "favorites",
  reading: "statusReading",
  want: "statusWant",
  finished: "statusFinished",
};

export interface ShelfBarProps {
  filter: string;
  /** Books of the whole library per tab, not narrowed by the search. */
  counts: Record<LibraryTab, number>;
  shelves: readonly string[];
  onSelect: (filter: string) => void;
  onDeleteShelf: (name: string) => void;
  onAddShelf: () => void;
}

export function ShelfBar({ filter, counts, shelves, onSelect, onDeleteShelf, onAddShelf }: ShelfBarProps) {
  const { t } = useTranslation();
  const shelf = selectedShelf(filter);
  return (
    <div className="library-filters">
      {libraryTabs.map((tab) => (
        <button
          key={tab}
          type="button"
          className={filter === tab ? "filter-tab selected" : "filter-tab"}
          aria-pressed={filter === tab}
          onClick={() => onSelect(tab)}
        >
          {tab === "favorites" && <Star size={12} aria-hidden="true" />}
          <span>{t(tabLabels[tab])}</span>
          <span className="filter-count numeric">{counts[tab]}</span>
        </button>
      ))}
      {shelves.map((name) => (
        <span key={name} className={shelf === name ? "shelf-chip selected" : "shelf-chip"}>
          <button type="button" className="shelf-select" aria-pressed={shelf === name} onClick={() => onSelect(shelfFilter(name))}>
            {name}
          </button>
          {shelf === name && (
            <button
              type="button"
              className="shelf-delete"
              title={t("deleteShelf")}
              aria-label={`${t("deleteShelf")}: ${name}`}
              onClick={() => onDeleteShelf(name)}
            >
              <X size={12} aria-hidden="true" />
            </button>
          )}
        </span>
      ))}
      <button type="button" className="shelf-add" title={t("addShelf")} aria-label={t("addShelf")} onClick={onAddShelf}>
        <Plus size={13} aria-hidden="true" />
      </button>
    </div>
  );
}
