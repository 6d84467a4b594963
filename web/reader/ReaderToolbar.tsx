// The reader's toolbar: page moves and the page field, zoom and fit, the reading mode, and the
// buttons of reading settings, search, bookmarks and snapshots.
import { memo, useCallback, useId, useState } from "react";
import { useTranslation } from "react-i18next";
import {
  Bookmark,
  BookmarkCheck,
  ChevronLeft,
  ChevronRight,
  Crop,
  Image,
  Search,
  SlidersHorizontal,
  ZoomIn,
  ZoomOut,
} from "lucide-react";
import type { Bookmark as BookBookmark, FitMode, ReadingMode } from "../core/records";
import { canGoNext, canGoPrevious, isPageBookmarked } from "./layout/pageNavigation";
import { useShownPage } from "./layout/shownPage";
import { fitOptions, zoomPercentLabel, type FitChoice } from "./layout/zoom";

export interface ReaderToolbarProps {
  isPdf: boolean;
  rtl: boolean;
  pageCount: number;
  /** The page field's label, given so that the field, drawn at every page turn, translates nothing. */
  pageLabel: string;
  mode: ReadingMode;
  fit: FitMode;
  zoom: number;
  /** The book's bookmarks: the bookmark button shows whether the page shown is one. */
  bookmarks: readonly BookBookmark[];
  area: boolean;
  onPrevious(): void;
  onNext(): void;
  onPageEntry(text: string): void;
  onZoom(delta: number): void;
  onFit(choice: FitChoice): void;
  onMode(mode: ReadingMode): void;
  readingSettingsOpen?: boolean;
  onReadingSettings(): void;
  onSearch(): void;
  onBookmark(): void;
  onArea(): void;
  onFullSnapshot(): void;
}

const modes: ReadingMode[] = ["continuous", "single", "double"];

// The toolbar is drawn as three groups, each again only when its own inputs change. The page shown
// is read by the parts that show it: turning a page redraws the page controls alone (and the
// bookmark button when the page's bookmark state differs).
export const ReaderToolbar = memo(function ReaderToolbar(props: ReaderToolbarProps) {
  return (
    <div className="reader-toolbar" role="toolbar">
      <PageGroup
        rtl={props.rtl}
        pageCount={props.pageCount}
        pageLabel={props.pageLabel}
        onPrevious={props.onPrevious}
        onNext={props.onNext}
        onPageEntry={props.onPageEntry}
      />
      <ZoomGroup isPdf={props.isPdf} fit={props.fit} zoom={props.zoom} mode={props.mode} onZoom={props.onZoom} onFit={props.onFit} onMode={props.onMode} />
      <ActionGroup
        isPdf={props.isPdf}
        bookmarks={props.bookmarks}
        area={props.area}
        readingSettingsOpen={props.readingSettingsOpen}
        onReadingSettings={props.onReadingSettings}
        onSearch={props.onSearch}
        onBookmark={props.onBookmark}
        onArea={props.onArea}
        onFullSnapshot={props.onFullSnapshot}
      />
    </div>
  );
});

type PageGroupProps = Pick<ReaderToolbarProps, "rtl" | "pageCount" | "pageLabel" | "onPrevious" | "onNext" | "onPageEntry">;

// The page controls: only the field changes as pages turn, so the buttons are drawn apart from it.
// Text typed into the field stands until the page changes; then the field shows the page again.
function PageGroup(props: PageGroupProps) {
  const page = useShownPage();
  const [typed, setTyped] = useState<{ page: number; text: string } | null>(null);
  if (typed && typed.page !== page) setTyped(null);
  const onPageText = useCallback((text: string) => setTyped({ page, text }), [page]);
  return (
    <div className="toolbar-group">
      <PageButton direction="previous" rtl={props.rtl} disabled={!canGoPrevious(page)} onClick={props.onPrevious} />
      <PageField
        pageCount={props.pageCount}
        pageText={typed?.page === page ? typed.text : String(page)}
        pageLabel={props.pageLabel}
        onPageText={onPageText}
        onPageEntry={props.onPageEntry}
      />
      <PageButton direction="next" rtl={props.rtl} disabled={!canGoNext(page, props.pageCount)} onClick={props.onNext} />
    </div>
  );
}

interface PageButtonProps {
  direction: "previous" | "next";
  rtl: boolean;
  disabled: boolean;
  onClick(): void;
}

const PageButton = memo(function PageButton({ direction, rtl, disabled, onClick }: PageButtonProps) {
  const { t } = useTranslation();
  // The chevrons follow the reading direction of the interface.
  const Icon = (direction === "previous") === rtl ? ChevronRight : ChevronLeft;
  return (
    <button type="button" className="icon-button" title={t(direction)} aria-label={t(direction)} disabled={disabled} onClick={onClick}>
      <Icon size={18} />
    </button>
  );
});

interface PageFieldProps extends Pick<ReaderToolbarProps, "pageCount" | "pageLabel" | "onPageEntry"> {
  pageText: string;
  onPageText(text: string): void;
}

const PageField = memo(function PageField(props: PageFieldProps) {
  const total = useId();
  return (
    <span className="page-entry">
      <input
        type="number"
        className="page-field"
        min={1}
        max={props.pageCount}
        value={props.pageText}
        aria-label={props.pageLabel}
        // The total beside it, a text-only flex item, is not in WebKitGTK's tree: the field says it.
        aria-describedby={total}
        onChange={(event) => props.onPageText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") props.onPageEntry(event.currentTarget.value);
        }}
        onBlur={(event) => props.onPageEntry(event.currentTarget.value)}
      />
      <span className="page-total" id={total}>/ {props.pageCount}</span>
    </span>
  );
});

type ZoomGroupProps = Pick<ReaderToolbarProps, "isPdf" | "fit" | "zoom" | "mode" | "onZoom" | "onFit" | "onMode">;

const ZoomGroup = memo(function ZoomGroup(props: ZoomGroupProps) {
  const { t } = useTranslation();
  const { isPdf } = props;
  return (
    <div className="toolbar-group">
      <button type="button" className="icon-button" title={t("zoomOut")} aria-label={t("zoomOut")} onClick={() => props.onZoom(-0.1)}>
        <ZoomOut size={18} />
      </button>
      {isPdf ? (
        <select className="fit-choice" title={t("zoom")} aria-label={t("zoom")} value={props.fit} onChange={(event) => props.onFit(event.target.value as FitChoice)}>
          {fitOptions(props.fit, props.zoom).map((option) => (
            <option key={option.value} value={option.value}>
              {option.labelKey ? t(option.labelKey) : option.label}
            </option>
          ))}
        </select>
      ) : (
        <span className="zoom-value" title={t("fontSize")} aria-label={t("fontSize")}>
          {zoomPercentLabel(props.zoom)}
        </span>
      )}
      <button type="button" className="icon-button" title={t("zoomIn")} aria-label={t("zoomIn")} onClick={() => props.onZoom(0.1)}>
        <ZoomIn size={18} />
      </button>
      <select className="mode-choice" title={t("mode")} aria-label={t("mode")} value={props.mode} onChange={(event) => props.onMode(event.target.value as ReadingMode)}>
        {modes.map((mode) => (
          <option key={mode} value={mode}>
            {t(mode)}
          </option>
        ))}
      </select>
    </div>
  );
});

type ActionGroupProps = Pick<
  ReaderToolbarProps,
  "isPdf" | "bookmarks" | "area" | "readingSettingsOpen" | "onReadingSettings" | "onSearch" | "onBookmark" | "onArea" | "onFullSnapshot"
>;

const ActionGroup = memo(function ActionGroup(props: ActionGroupProps) {
  const { t } = useTranslation();
  const { isPdf } = props;
  return (
    <div className="toolbar-group">
      {!isPdf && (
        <button
          type="button"
          className={props.readingSettingsOpen ? "icon-button active" : "icon-button"}
          title={t("readingSettings")}
          aria-label={t("readingSettings")}
          aria-pressed={!!props.readingSettingsOpen}
          onClick={props.onReadingSettings}
        >
          <SlidersHorizontal size={18} />
        </button>
      )}
      <button type="button" className="icon-button" title={t("searchDocument")} aria-label={t("searchDocument")} onClick={props.onSearch}>
        <Search size={18} />
      </button>
      <ShownPageBookmark bookmarks={props.bookmarks} onBookmark={props.onBookmark} />
      {isPdf && (
        <>
          <button type="button" className={props.area ? "icon-button active" : "icon-button"} title={t("areaSnapshot")} aria-label={t("areaSnapshot")} aria-pressed={props.area} onClick={props.onArea}>
            <Crop size={18} />
          </button>
          <button type="button" className="icon-button" title={t("fullSnapshot")} aria-label={t("fullSnapshot")} onClick={props.onFullSnapshot}>
            <Image size={18} />
          </button>
        </>
      )}
    </div>
  );
});

// Whether the page shown is bookmarked: read at every page turn, the button drawn only when it differs.
function ShownPageBookmark({ bookmarks, onBookmark }: { bookmarks: readonly BookBookmark[]; onBookmark(): void }) {
  return <BookmarkButton bookmarked={isPageBookmarked(bookmarks, useShownPage())} onClick={onBookmark} />;
}

const BookmarkButton = memo(function BookmarkButton({ bookmarked, onClick }: { bookmarked: boolean; onClick(): void }) {
  const { t } = useTranslation();
  const label = bookmarked ? t("removeBookmark") : t("bookmark");
  return (
    <button type="button" className={bookmarked ? "icon-button active" : "icon-button"} title={label} aria-label={label} aria-pressed={bookmarked} onClick={onClick}>
      {bookmarked ? <BookmarkCheck size={18} fill="currentColor" /> : <Bookmark size={18} />}
    </button>
  );
});
