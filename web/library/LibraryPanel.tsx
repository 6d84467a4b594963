// The library side panel: heading, add button, search, tabs and shelves, sorting and view switch,
// the virtual list of book cards and the footer. Panel state lives only while it is mounted, but for
// the sort and the view, which outlive it.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { BookOpen, HardDrive, LayoutGrid, Library, List, PanelLeftClose, PanelRightClose, Search } from "lucide-react";
import { directionOf } from "../core/i18n/i18n";
import { useAppStore } from "../core/store";
import { BookCard } from "./BookCard";
import { ShelfBar } from "./ShelfBar";
import { filterAndSortBooks, tabCounts } from "./panel/libraryFilter";
import { librarySorts, type LibrarySort } from "./panel/librarySort";
import { openingCoversMs, preloadCovers, rememberOpeningCovers } from "./panel/coverPreload";
import { panelChoices, rememberPanelChoices } from "./panel/panelChoices";
import { deleteShelf } from "./panel/shelves";
import { initialViewportHeight, listLayoutFor, virtualWindow } from "./panel/virtualList";
import { IconButton } from "../core/shell/IconButton";
import type { LibraryPanelProps } from "../core/shell/slots";
import "./library.css";

export type { LibraryPanelProps } from "../core/shell/slots";

const noShelves: readonly string[] = [];

export function LibraryPanel({ onAdd, onEdit, onOpen, onAddShelf, onHide }: LibraryPanelProps) {
  const { t, i18n } = useTranslation();
  const ready = useAppStore((s) => s.ready);
  const books = useAppStore((s) => s.books);
  const activeId = useAppStore((s) => s.activeId);
  const shelves = useAppStore((s) => s.preferences.shelves) ?? noShelves;
  const updateBook = useAppStore((s) => s.updateBook);
  const setPreferences = useAppStore((s) => s.setPreferences);

  const [search, setSearch] = useState("");
  const [filter, setFilter] = useState("all");
  const [sort, setSortShown] = useState<LibrarySort>(() => panelChoices().sort);
  const [grid, setGridShown] = useState(() => panelChoices().grid);
  const [scrollTop, setScrollTop] = useState(0);
  const [viewportHeight, setViewportHeight] = useState(initialViewportHeight);
  const listRef = useRef<HTMLDivElement>(null);
  const opening = useRef({ search, sort, filter, scrollTop, viewportHeight, grid });
  opening.current = { search, sort, filter, scrollTop, viewportHeight, grid };

  const shown = useMemo(() => filterAndSortBooks(books, search, sort, filter), [books, search, sort, filter]);
  const counts = useMemo(() => tabCounts(books), [books]);
  const layout = listLayoutFor(grid);
  const view = virtualWindow(shown.length, scrollTop, viewportHeight, layout);
  const rtl = directionOf(i18n.language) === "rtl";

  const setSort = (next: LibrarySort) => {
    setSortShown(next);
    rememberPanelChoices({ sort: next });
  };
  const setGrid = (next: boolean) => {
    setGridShown(next);
    rememberPanelChoices({ grid: next });
  };

  // A new search, sort, filter or view starts at the top of the list.
  const toTop = () => {
    setScrollTop(0);
    if (listRef.current) listRef.current.scrollTop = 0;
  };
  const chooseFilter = (next: string) => {
    setFilter(next);
    toTop();
  };

  useLayoutEffect(() => {
    const list = listRef.current;
    if (!list) return;
    if (list.clientHeight > 0) setViewportHeight(list.clientHeight);
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => {
      if (list.clientHeight > 0) setViewportHeight(list.clientHeight);
    });
    observer.observe(list);
    return () => observer.disconnect();
  }, []);

  // The store calls this inside its change, before React renders the list for it. The list stays
  // hidden until the covers of its opening cards are in (at most a short while), so that it is
  // first painted with them.
  useLayoutEffect(
    () =>
      useAppStore.subscribe((state, previous) => {
        if (!state.ready || previous.ready) return;
        const now = opening.current;
        const first = filterAndSortBooks(state.books, now.search, now.sort, now.filter);
        const view = virtualWindow(first.length, now.scrollTop, now.viewportHeight, listLayoutFor(now.grid));
        const covers = preloadCovers(first.slice(view.start, view.end));
        const list = listRef.current;
        if (!covers || !list) return;
        list.style.visibility = "hidden";
        const shown = () => list.style.removeProperty("visibility");
        const bound = setTimeout(shown, openingCoversMs);
        void covers.then(() => {
          clearTimeout(bound);
          shown();
        });
      }),
    [],
  );

  // Every start opens on this view: its opening cards' covers are kept for the next start to ask
  // for before the records come.
  const startView = sort === "recent" && search === "" && filter === "all";
  useEffect(() => {
    if (!ready || !startView) return;
    const opens = virtualWindow(shown.length, 0, viewportHeight, listLayoutFor(false));
    rememberOpeningCovers(shown.slice(opens.start, opens.end));
  }, [ready, startView, shown, viewportHeight]);

  const removeShelf = useCallback(
    (name: string) => {
      const change = deleteShelf(shelves, useAppStore.getState().books, name);
      setPreferences({ shelves: change.shelves });
      for (const update of change.bookUpdates) updateBook(update.id, { shelves: update.shelves });
      setFilter(change.filter);
      setScrollTop(0);
      if (listRef.current) listRef.current.scrollTop = 0;
    },
    [shelves, setPreferences, updateBook],
  );

  return (
    <aside id="library-panel" className="library-panel" aria-label={t("library")}>
      <div className="library-heading">
        <div className="library-heading-text">
          <span className="library-local">{t("localOnly")}</span>
          <h2>
            <Library size={19} aria-hidden="true" />
            <span>{t("library")}</span>
            <span className="count-pill numeric">{books.length}</span>
          </h2>
        </div>
        <IconButton label={t("hideLibrary")} onClick={onHide} expanded controls="library-panel">
          {rtl ? <PanelRightClose size={19} /> : <PanelLeftClose size={19} />}
        </IconButton>
      </div>

      <button type="button" className="primary library-add" onClick={onAdd}>
        {t("addBook")}
      </button>

      <label className="library-search">
        <Search size={15} aria-hidden="true" />
        <input
          type="search"
          value={search}
          aria-label={t("searchLibrary")}
          placeholder={t("searchLibrary")}
          onChange={(event) => {
            setSearch(event.target.value);
            toTop();
          }}
        />
      </label>

      <ShelfBar filter={filter} counts={counts} shelves={shelves} onSelect={chooseFilter} onDeleteShelf={removeShelf} onAddShelf={onAddShelf} />

      <div className="library-options">
        <select
          value={sort}
          aria-label={t("progress")}
          onChange={(event) => {
            setSort(event.target.value as LibrarySort);
            toTop();
          }}
        >
          {librarySorts.map((option) => (
            <option key={option} value={option}>
              {t(option)}
            </option>
          ))}
        </select>
        <div className="view-switch">
          <IconButton label={t("listView")} active={!grid} onClick={() => { setGrid(false); toTop(); }}>
            <List size={16} />
          </IconButton>
          <IconButton label={t("gridView")} active={grid} onClick={() => { setGrid(true); toTop(); }}>
            <LayoutGrid size={16} />
          </IconButton>
        </div>
      </div>

      <div
        ref={listRef}
        className="book-list"
        onScroll={(event) => setScrollTop(event.currentTarget.scrollTop)}
      >
        {!ready ? null : shown.length === 0 ? (
          <div className="library-empty">
            <BookOpen size={30} aria-hidden="true" />
            <h3>{books.length > 0 ? t("noResults") : t("noBooks")}</h3>
            {books.length === 0 && <p>{t("noBooksHint")}</p>}
          </div>
        ) : (
          <div className="book-list-spacer" style={{ blockSize: view.totalHeight }}>
            {/* Only the cards in view are drawn: each says where it stands among all the books listed. */}
            <div className={grid ? "books-grid" : "books-rows"} role="list" aria-label={t("library")} style={{ insetBlockStart: view.offsetTop }}>
              {shown.slice(view.start, view.end).map((book, i) => (
                <BookCard
                  key={book.id}
                  book={book}
                  current={book.id === activeId}
                  grid={grid}
                  rtl={rtl}
                  onOpen={onOpen}
                  onEdit={onEdit}
                  position={view.start + i + 1}
                  setSize={shown.length}
                />
              ))}
            </div>
          </div>
        )}
      </div>

      {/* A group: WebKitGTK leaves its text-only spans, flex items, out of the accessibility tree. */}
      <div className="library-footer" role="group">
        <HardDrive size={13} aria-hidden="true" />
        <span>{t("offline")}</span>
        <span className="numeric">{t("booksCount", { count: books.length })}</span>
      </div>
    </aside>
  );
}
