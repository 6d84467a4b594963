// Durations: minutes rounded first and carried into hours, never below one minute.
import { describe, expect, it } from "vitest";
import { formatDuration } from "./formatDuration";
import { i18n } from "../i18n/i18n";

const english = i18n.getFixedT("en");
const t = (key: string, values?: Record<string, unknown>) => english(key, values ?? {}) as string;

describe("formatDuration", () => {
  it.each([
    ["under a minute still reads one minute", 20, "1 min"],
    ["nothing read reads one minute", 0, "1 min"],
    ["half a minute rounds up", 90, "2 min"],
    ["59.4 minutes round down", 3564, "59 min"],
    ["59.8 minutes carry into the hour", 3590, "1 h 0 min"],
    ["a full hour", 3600, "1 h 0 min"],
    ["an hour and a minute", 3660, "1 h 1 min"],
    ["an hour and a half", 5400, "1 h 30 min"],
    ["many hours", 10 * 3600 + 29, "10 h 0 min"],
    ["a broken value reads one minute", Number.NaN, "1 min"],
  ])("%s", (_name, seconds, text) => {
    expect(formatDuration(seconds, t)).toBe(text);
  });

  it("uses the language's own units", () => {
    const uyghur = i18n.getFixedT("ug");
    expect(formatDuration(5400, (key, values) => uyghur(key, values ?? {}) as string)).toBe("1 سائەت 30 مىنۇت");
  });
});
