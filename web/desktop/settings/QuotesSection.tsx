// The reader's own sayings: a field to add one (trimmed, at most 400 characters, never twice) and
// the list with a remove button for each.
import { Plus, Quote, Trash2 } from "lucide-react";
import { useState, type FormEvent } from "react";
import { useT } from "../../core/shell/translate";
import { useAppStore } from "../../core/store";
import { SettingsSection } from "./SettingsSection";
import { maxQuoteLength, withQuote } from "./settingsValues";

const noQuotes: readonly string[] = [];

export function QuotesSection() {
  const t = useT();
  const quotes = useAppStore((state) => state.preferences.quotes ?? noQuotes);
  const setPreferences = useAppStore((state) => state.setPreferences);
  const [typed, setTyped] = useState("");

  const add = (event: FormEvent) => {
    event.preventDefault();
    const next = withQuote(useAppStore.getState().preferences.quotes ?? noQuotes, typed);
    if (next) setPreferences({ quotes: next });
    setTyped("");
  };
  const remove = (quote: string) =>
    setPreferences({ quotes: (useAppStore.getState().preferences.quotes ?? noQuotes).filter((q) => q !== quote) });

  return (
    <SettingsSection id="quotes" icon={Quote} title={t("myQuotes")}>
      <p className="muted">{t("myQuotesHint")}</p>
      <form className="quote-form" onSubmit={add}>
        <textarea
          rows={2}
          maxLength={maxQuoteLength}
          dir="auto"
          placeholder={t("quotePlaceholder")}
          aria-label={t("quotePlaceholder")}
          value={typed}
          onChange={(event) => setTyped(event.currentTarget.value)}
        />
        <button type="submit" className="primary" disabled={typed.trim() === ""}>
          <Plus size={16} aria-hidden="true" />
          {t("addQuote")}
        </button>
      </form>
      {quotes.length > 0 && (
        <ul className="quote-list" role="list">
          {quotes.map((quote) => (
            <li key={quote}>
              <span dir="auto">{quote}</span>
              <button type="button" className="icon-button" title={t("delete")} aria-label={t("delete")} onClick={() => remove(quote)}>
                <Trash2 size={16} aria-hidden="true" />
              </button>
            </li>
          ))}
        </ul>
      )}
    </SettingsSection>
  );
}
