// The reading settings in force, from the stored preferences.
import { useMemo } from "react";
import { useAppStore, type AppStore } from "../../core/store";
import { readingInForce, type ReadingSettingsInForce } from "./readingSettings";

const selectReading = (state: AppStore) => state.preferences.reading;

export function useReadingSettings(): ReadingSettingsInForce {
  const stored = useAppStore(selectReading);
  return useMemo(() => readingInForce(stored), [stored]);
}
