// @vitest-environment jsdom
// The translation tables and the translator: same keys and values everywhere, plurals, fallback,
// literal values and the document's language and direction.
import { act, render, screen } from "@testing-library/react";
import { useTranslation } from "react-i18next";
import { afterEach, describe, expect, it } from "vitest";
import { en } from "./en";
import { i18n, languageFromTag, languages, tables, translator, type Language } from "./i18n";

const placeholders = (text: string) => [...text.matchAll(/\{\{(\w+)\}\}/g)].map((m) => m[1]).sort();
const enKeys = Object.keys(en).sort();

afterEach(async () => {
  await translator.changeLanguage("ug");
});

describe("tables", () => {
  it("hold the 411 keys of the interface", () => {
    expect(enKeys).toHaveLength(411);
  });

  it.each(languages)("%s has exactly the English keys, each a non-empty text", (language) => {
    const table = tables[language];
    expect(Object.keys(table).sort()).toEqual(enKeys);
    for (const key of enKeys) expect(table[key as keyof typeof en].trim(), key).not.toBe("");
  });

  it.each(languages)("%s uses the same {{names}} as English in every key", (language) => {
    for (const key of enKeys) {
      const k = key as keyof typeof en;
      expect(placeholders(tables[language][k]), key).toEqual(placeholders(en[k]));
    }
  });

  it("has 38 keys with values to fill in", () => {
    expect(enKeys.filter((key) => placeholders(en[key as keyof typeof en]).length > 0)).toHaveLength(38);
  });

  it.each(languages)("%s pairs every plural entry and lists seven weekdays", (language) => {
    const table = tables[language] as Record<string, string>;
    const plural = enKeys.filter((key) => /_(one|other)$/.test(key));
    expect(plural.sort()).toEqual([
      "reminderLeft_one",
      "reminderLeft_other",
      "reminderStreak_one",
      "reminderStreak_other",
      "searchResults_one",
      "searchResults_other",
      "streakDays_one",
      "streakDays_other",
    ]);
    for (const key of plural) {
      const base = key.replace(/_(one|other)$/, "");
      expect(table[`${base}_one`], base).toBeDefined();
      expect(table[`${base}_other`], base).toBeDefined();
      if (language !== "en") expect(table[`${base}_one`], base).toBe(table[`${base}_other`]);
    }
    expect(table.weekdays.split(",")).toHaveLength(7);
  });

  it("names every language in its own language, the same in all tables", () => {
    for (const language of languages) {
      expect([tables[language].uyghur, tables[language].turkish, tables[language].english]).toEqual([
        "ئۇيغۇرچە",
        "Türkçe",
        "English",
      ]);
    }
  });

  // Fixed labels that stay in Latin letters in the Uyghur table: the Uyghur document title, the
  // other languages' own names and the resolution units.
  const latinInUyghur = new Set(["appTitle", "turkish", "english", "dpi150", "dpi300"]);

  it("writes Uyghur in Arabic script, never as a copy of the English text", () => {
    const arabic = /[\u0600-\u06ff]/;
    const latin = /[A-Za-z]/;
    const offenders: string[] = [];
    for (const key of enKeys) {
      if (latinInUyghur.has(key)) continue;
      const text = tables.ug[key as keyof typeof en].replace(/\{\{\w+\}\}/g, "");
      if (latin.test(text) && !arabic.test(text)) offenders.push(key);
      if (latin.test(text) && text === en[key as keyof typeof en]) offenders.push(key);
    }
    expect(offenders).toEqual([]);
  });

  it("gives Turkish its own wording apart from names and labels", () => {
    const same = enKeys.filter((key) => tables.tr[key as keyof typeof en] === en[key as keyof typeof en]);
    expect(same.sort()).toEqual(
      [
        "appTitle", "brand", "card_facebook", "card_portrait", "dpi150", "dpi300", "english", "font_sans",
        "font_serif", "font_ukij", "orvelName", "reviewProgress", "turkish", "uyghur",
      ].sort(),
    );
  });
});

describe("translator", () => {
  it.each<[Language, number, string]>([
    ["en", 1, "1 day"],
    ["en", 0, "0 days"],
    ["en", 2, "2 days"],
    ["ug", 1, "1 كۈن"],
    ["ug", 2, "2 كۈن"],
    ["tr", 1, "1 gün"],
    ["tr", 2, "2 gün"],
  ])("in %s, streakDays with count %i reads %s", async (language, count, text) => {
    await translator.changeLanguage(language);
    expect(translator.t("streakDays", { count })).toBe(text);
  });

  it.each(["<b>Tom & Jerry</b>", "$t(appTitle) {{page}}"])("fills the value %j in literally", async (title) => {
    await translator.changeLanguage("en");
    expect(translator.t("removeConfirm", { title })).toBe(
      `Remove “${title}” and its notes from this library? Your original PDF is kept.`,
    );
  });

  it("starts in Uyghur and falls back to Uyghur for a language without a table", async () => {
    expect(translator.language()).toBe("ug");
    expect(translator.t("appTitle")).toBe("Varek Lumo");
    await i18n.changeLanguage("de");
    expect(i18n.t("save")).toBe(tables.ug.save);
  });

  it.each<[Language, string, string]>([
    ["en", "en", "ltr"],
    ["tr", "tr", "ltr"],
    ["ug", "ug", "rtl"],
  ])("switching to %s sets lang %s and direction %s", async (language, lang, dir) => {
    await translator.changeLanguage(language === "ug" ? "en" : "ug");
    await translator.changeLanguage(language);
    expect(document.documentElement.lang).toBe(lang);
    expect(document.documentElement.dir).toBe(dir);
  });

  it("redraws hook users with the new language", async () => {
    function Title() {
      const { t } = useTranslation();
      return <h1>{t("appTitle")}</h1>;
    }
    render(<Title />);
    expect(screen.getByRole("heading").textContent).toBe("Varek Lumo");
    await act(() => translator.changeLanguage("en"));
    expect(screen.getByRole("heading").textContent).toBe("Varek Desk");
  });

  it.each([
    ["tr-TR", "tr"],
    ["en-US", "en"],
    ["ug", "ug"],
    ["de-DE", "ug"],
    ["", "ug"],
  ])("the system language %j gives %s", (tag, language) => {
    expect(languageFromTag(tag)).toBe(language);
  });
});
