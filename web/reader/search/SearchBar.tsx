// The search bar under the reader's toolbar: the query field (Enter steps forward, Shift+Enter
// back), the status, previous and next, close; under it the notice or the current result.
import { excerptDirection, fieldDirection } from "../../core/rtlText";
import "./search.css";
import { useEffect, useRef } from "react";
import { useTranslation } from "react-i18next";
import { ChevronLeft, ChevronRight, Search, X } from "lucide-react";
import { searchNotice } from "./searchNotice";
import type { DocumentSearch } from "./useDocumentSearch";

export interface SearchBarProps {
  search: DocumentSearch;
  isPdf: boolean;
  rtl: boolean;
  onStep(delta: number): void;
  onResult(page: number): void;
  onClose(): void;
}

export function SearchBar({ search, isPdf, rtl, onStep, onResult, onClose }: SearchBarProps) {
  const { t } = useTranslation();
  const field = useRef<HTMLInputElement>(null);
  // The bar mounts when it opens: the field takes the focus each time.
  useEffect(() => {
    field.current?.focus();
  }, []);

  const PreviousIcon = rtl ? ChevronRight : ChevronLeft;
  const NextIcon = rtl ? ChevronLeft : ChevronRight;
  const count = search.results.length;
  const notice = searchNotice(search.query, search, isPdf);
  const current = search.results[search.index];

  return (
    <>
      <div className="search-bar" role="search">
        <Search size={17} aria-hidden="true" />
        <input
          ref={field}
          type="search"
          className="search-field"
          dir={fieldDirection(search.query)}
          value={search.query}
          placeholder={t("searchPlaceholder")}
          aria-label={t("searchDocument")}
          onChange={(event) => search.setQuery(event.target.value)}
          onKeyDown={(event) => {
            if (event.key !== "Enter" || event.nativeEvent.isComposing) return;
            event.preventDefault();
            onStep(event.shiftKey ? -1 : 1);
          }}
        />
        <span className="search-status" role="status">
          {search.searching ? t("searching") : t("searchResults", { count })}
        </span>
        <button type="button" className="icon-button" title={t("previous")} aria-label={t("previous")} disabled={count === 0} onClick={() => onStep(-1)}>
          <PreviousIcon size={17} />
        </button>
        <button type="button" className="icon-button" title={t("next")} aria-label={t("next")} disabled={count === 0} onClick={() => onStep(1)}>
          <NextIcon size={17} />
        </button>
        <button type="button" className="icon-button" title={t("close")} aria-label={t("close")} onClick={onClose}>
          <X size={17} />
        </button>
      </div>
      {notice === "noText" && <div className="reader-notice search-notice">{t("noSearchResults")}</div>}
      {notice === "noMatches" && <div className="reader-notice search-notice">{t("noMatches")}</div>}
      {notice === "result" && current && (
        <button type="button" className="search-result" onClick={() => onResult(current.page)}>
          {/* The snippet in its own direction: a Latin "(.txt)" in Uyghur text, or Uyghur in an
              English interface, keeps its place instead of taking the interface's order. Most of its
              letters decide, as it may begin inside a Latin name of a Uyghur line. */}
          {t("page")} {current.page} ·{" "}
          <bdi className="search-snippet" dir={excerptDirection(current.snippet)}>
            {current.snippet}
          </bdi>
        </button>
      )}
    </>
  );
}
