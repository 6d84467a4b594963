// The translate function of the shell's components, typed by the table's keys.
import { useTranslation } from "react-i18next";
import type { Translate } from "./formatDuration";

export type { Translate } from "./formatDuration";

/** `t` of the current language; its identity changes with the language, so effects re-run. */
export function useT(): Translate {
  return useTranslation().t as unknown as Translate;
}
