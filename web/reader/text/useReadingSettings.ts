// The reading settings in force, from the stored preferences.
import { useMemo } from "react";
import { useAppStore } from "../../core/store";
import { readingInForce, type ReadingSettingsInForce } from "./readingSettings";

export function useReadingSettings(): ReadingSettingsInForce {
  const stored = useAppStore((state) => state.preferences.reading);
  return useMemo(() => readingInForce(stored), [stored]);
}
