// The reader's toolbar: page moves and the page field, zoom and fit, the reading mode, and the
// buttons of reading settings, search, bookmarks and snapshots.
import { memo } from "react";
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
import type { FitMode, ReadingMode } from "../core/records";
import { fitOptions, zoomPercentLabel, type FitChoice } from "./layout/zoom";

export interface ReaderToolbarProps {
  isPdf: boolean;
  rtl: boolean;
  page: number;
  pageCount: number;
  pageText: string;
  mode: ReadingMode;
  fit: FitMode;
  zoom: number;
  bookmarked: boolean;
  area: boolean;
  canPrevious: boolean;
  canNext: boolean;
  onPrevious(): void;
  onNext(): void;
  onPageText(text: string): void;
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

// The toolbar is drawn as three groups, each again only when its own inputs change: turning a page
// redraws the page controls alone.
export function ReaderToolbar(props: ReaderToolbarProps) {
  return (
    <div className="reader-toolbar" role="toolbar">
      <PageGroup
        rtl={props.rtl}
        pageCount={props.pageCount}
        pageText={props.pageText}
        canPrevious={props.canPrevious}
        canNext={props.canNext}
        onPrevious={props.onPrevious}
        onNext={props.onNext}
        onPageText={props.onPageText}
        onPageEntry={props.onPageEntry}
      />
      <ZoomGroup isPdf={props.isPdf} fit={props.fit} zoom={props.zoom} mode={props.mode} onZoom={props.onZoom} onFit={props.onFit} onMode={props.onMode} />
      <ActionGroup
        isPdf={props.isPdf}
        bookmarked={props.bookmarked}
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
}

type PageGroupProps = Pick<ReaderToolbarProps, "rtl" | "pageCount" | "pageText" | "canPrevious" | "canNext" | "onPrevious" | "onNext" | "onPageText" | "onPageEntry">;

// The page controls: only the field changes as pages turn, so the buttons are drawn apart from it.
function PageGroup(props: PageGroupProps) {
  return (
    <div className="toolbar-group">
      <PageButton direction="previous" rtl={props.rtl} disabled={!props.canPrevious} onClick={props.onPrevious} />
      <PageField pageCount={props.pageCount} pageText={props.pageText} onPageText={props.onPageText} onPageEntry={props.onPageEntry} />
      <PageButton direction="next" rtl={props.rtl} disabled={!props.canNext} onClick={props.onNext} />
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

type PageFieldProps = Pick<ReaderToolbarProps, "pageCount" | "pageText" | "onPageText" | "onPageEntry">;

const PageField = memo(function PageField(props: PageFieldProps) {
  const { t } = useTranslation();
  return (
    <span className="page-entry">
      <input
        type="number"
        className="page-field"
        min={1}
        max={props.pageCount}
        value={props.pageText}
        aria-label={t("page")}
        onChange={(event) => props.onPageText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") props.onPageEntry(event.currentTarget.value);
        }}
        onBlur={(event) => props.onPageEntry(event.currentTarget.value)}
      />
      <span className="page-total">/ {props.pageCount}</span>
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
  "isPdf" | "bookmarked" | "area" | "readingSettingsOpen" | "onReadingSettings" | "onSearch" | "onBookmark" | "onArea" | "onFullSnapshot"
>;

const ActionGroup = memo(function ActionGroup(props: ActionGroupProps) {
  const { t } = useTranslation();
  const { isPdf } = props;
  const bookmarkLabel = props.bookmarked ? t("removeBookmark") : t("bookmark");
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
      <button type="button" className={props.bookmarked ? "icon-button active" : "icon-button"} title={bookmarkLabel} aria-label={bookmarkLabel} aria-pressed={props.bookmarked} onClick={props.onBookmark}>
        {props.bookmarked ? <BookmarkCheck size={18} fill="currentColor" /> : <Bookmark size={18} />}
      </button>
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
