// Month, weekday and date texts in the interface language through Intl. A web view whose Intl has
// no Uyghur data would answer in English; there our own Uyghur names are used instead.
import type { Language } from "../core/records";

export interface DateTexts {
  /** "يانۋار", "Oca", "Jan" */
  shortMonth(date: Date): string;
  /** "يە", "Paz", "Sun" */
  shortWeekday(date: Date): string;
  /** The medium date style: "25-سېنتەبىر، 2025", "25 Eyl 2025", "Sep 25, 2025". */
  mediumDate(date: Date): string;
}

const uyghurMonths = [
  "يانۋار", "فېۋرال", "مارت", "ئاپرېل", "ماي", "ئىيۇن", "ئىيۇل", "ئاۋغۇست", "سېنتەبىر", "ئۆكتەبىر", "نويابىر", "دېكابىر",
];
const uyghurWeekdays = ["يە", "دۈ", "سە", "چا", "پە", "جۈ", "شە"];

/** True when this Intl formats dates in Uyghur rather than falling back to another language. */
export function intlKnowsUyghur(): boolean {
  return new Intl.DateTimeFormat("ug").resolvedOptions().locale.split("-")[0] === "ug";
}

function intlTexts(language: Language): DateTexts {
  const month = new Intl.DateTimeFormat(language, { month: "short" });
  const weekday = new Intl.DateTimeFormat(language, { weekday: "short" });
  const medium = new Intl.DateTimeFormat(language, { dateStyle: "medium" });
  // The activity map asks for the same 371 days at every redraw.
  const mediumTexts = new Map<number, string>();
  return {
    shortMonth: (date) => month.format(date),
    shortWeekday: (date) => weekday.format(date),
    mediumDate: (date) => {
      let text = mediumTexts.get(date.getTime());
      if (text === undefined) mediumTexts.set(date.getTime(), (text = medium.format(date)));
      return text;
    },
  };
}

const uyghurTexts: DateTexts = {
  shortMonth: (date) => uyghurMonths[date.getMonth()],
  shortWeekday: (date) => uyghurWeekdays[date.getDay()],
  mediumDate: (date) => `${date.getDate()}-${uyghurMonths[date.getMonth()]}، ${date.getFullYear()}`,
};

/** The date texts of a language; `intlUyghur` says whether Intl has Uyghur data. */
export function makeDateTexts(language: Language, intlUyghur: boolean): DateTexts {
  return language === "ug" && !intlUyghur ? uyghurTexts : intlTexts(language);
}

// Formatters are costly to make and the activity map formats 371 dates, so each language keeps one set.
const cache = new Map<Language, DateTexts>();
let knowsUyghur: boolean | undefined;

export function dateTexts(language: Language): DateTexts {
  let texts = cache.get(language);
  if (!texts) {
    knowsUyghur ??= intlKnowsUyghur();
    texts = makeDateTexts(language, knowsUyghur);
    cache.set(language, texts);
  }
  return texts;
}
