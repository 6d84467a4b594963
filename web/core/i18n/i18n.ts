// The translation service: the three tables under i18next with react-i18next, Uyghur first and as
// the fallback. Components use the translation hook; services call `translator.t`.
import i18next from "i18next";
import { initReactI18next } from "react-i18next";
import { en, type TranslationKey } from "./en";
import { tr } from "./tr";
import { ug } from "./ug";

export type { TranslationKey } from "./en";

export const languages = ["ug", "tr", "en"] as const;
export type Language = (typeof languages)[number];

/** A key as callers pass it: plural entries are asked for without their "_one"/"_other" suffix. */
export type TextKey = TranslationKey extends infer K
  ? K extends `${infer Base}_${"one" | "other"}`
    ? Base
    : K
  : never;

export type TranslationValues = Record<string, unknown>;

export interface Translator {
  /** The key's text in the current language, values filled in as they are (no HTML escaping). */
  t(key: TextKey, values?: TranslationValues): string;
  /** Makes that table current, sets the document's language and direction, redraws the hook users. */
  changeLanguage(language: Language): Promise<void>;
  /** The current language. */
  language(): Language;
  /** The key's text in the given language, whichever is current. */
  tIn(language: Language, key: TextKey, values?: TranslationValues): string;
}

export const tables: Record<Language, Record<TranslationKey, string>> = { ug, tr, en };

export function isLanguage(value: unknown): value is Language {
  return typeof value === "string" && (languages as readonly string[]).includes(value);
}

/** The interface language for a browser language tag: its part before the first "-", else Uyghur. */
export function languageFromTag(tag: string | undefined): Language {
  const primary = (tag ?? "").split("-")[0].toLowerCase();
  return isLanguage(primary) ? primary : "ug";
}

/** Uyghur is the only right-to-left interface language. */
export function directionOf(language: string): "rtl" | "ltr" {
  return language === "ug" ? "rtl" : "ltr";
}

function applyToDocument(language: string): void {
  if (typeof document === "undefined") return;
  document.documentElement.lang = language;
  document.documentElement.dir = directionOf(language);
}

export const i18n = i18next.createInstance();

void i18n.use(initReactI18next).init({
  resources: {
    ug: { translation: ug },
    tr: { translation: tr },
    en: { translation: en },
  },
  lng: "ug",
  fallbackLng: "ug",
  supportedLngs: [...languages],
  defaultNS: "translation",
  ns: ["translation"],
  interpolation: { escapeValue: false },
  returnNull: false,
  initAsync: false,
});

export const translator: Translator = {
  t: (key, values) => i18n.t(key, values ?? {}) as string,
  async changeLanguage(language) {
    await i18n.changeLanguage(language);
    applyToDocument(translator.language());
  },
  language: () => (isLanguage(i18n.language) ? i18n.language : "ug"),
  tIn: (language, key, values) => i18n.getFixedT(language)(key, values ?? {}) as string,
};
