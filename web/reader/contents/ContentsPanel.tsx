// The body of the side panel "contents": one button per outline entry, indented by its level, the
// current entry marked; pressing one goes to its page (and anchor).
import "./contents.css";
import { useTranslation } from "react-i18next";
import type { OutlineEntry } from "../../library/conversion/documentTypes";
import { currentEntryIndex, entryIndent } from "./contentsEntries";

export interface ContentsPanelProps {
  entries: readonly OutlineEntry[];
  page: number;
  onEntry(entry: OutlineEntry): void;
}

export function ContentsPanel({ entries, page, onEntry }: ContentsPanelProps) {
  const { t } = useTranslation();
  if (entries.length === 0) return <p className="empty-contents">{t("emptyContents")}</p>;
  const current = currentEntryIndex(entries, page);
  return (
    <nav className="toc-list" aria-label={t("contents")}>
      {entries.map((entry, i) => (
        <button
          key={i}
          type="button"
          className={i === current ? "toc-entry current" : "toc-entry"}
          aria-current={i === current ? "true" : undefined}
          style={{ paddingInlineStart: entryIndent(entry.level) }}
          onClick={() => onEntry(entry)}
        >
          <span className="toc-title">{entry.title}</span>
          <span className="toc-page">{entry.page}</span>
        </button>
      ))}
    </nav>
  );
}
