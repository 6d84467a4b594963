// Date texts in the three languages, and our own Uyghur names matching what a Uyghur-aware Intl says.
import { describe, expect, it } from "vitest";
import { intlKnowsUyghur, makeDateTexts } from "./dates";

const sunday = new Date(2025, 0, 5, 15, 0);

describe("date texts", () => {
  it.each([
    ["ug", "يانۋار", "يە", "5-يانۋار، 2025"],
    ["tr", "Oca", "Paz", "5 Oca 2025"],
    ["en", "Jan", "Sun", "Jan 5, 2025"],
  ] as const)("%s", (language, month, weekday, medium) => {
    const texts = makeDateTexts(language, intlKnowsUyghur());
    expect([texts.shortMonth(sunday), texts.shortWeekday(sunday), texts.mediumDate(sunday)]).toEqual([month, weekday, medium]);
  });

  it("our Uyghur names, used where Intl has no Uyghur, say what Intl says in Uyghur", () => {
    expect(intlKnowsUyghur()).toBe(true);
    const ours = makeDateTexts("ug", false);
    const intl = makeDateTexts("ug", true);
    const days = [...Array.from({ length: 12 }, (_, m) => new Date(2025, m, 28)), ...Array.from({ length: 7 }, (_, d) => new Date(2025, 5, 1 + d))];
    const say = (t: typeof ours) => days.map((d) => [t.shortMonth(d), t.shortWeekday(d), t.mediumDate(d)]);
    expect(say(ours)).toEqual(say(intl));
  });
});
