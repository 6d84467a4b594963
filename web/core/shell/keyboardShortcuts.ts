// Installs the keyboard shortcuts for the shell's whole life. The host handed over is the one of the
// latest render, so every key works on the current book, document and capture function.
import { useEffect, useRef } from "react";
import type { ShortcutHost, ShortcutsSlot } from "./slots";

export function useKeyboardShortcuts(slot: ShortcutsSlot | undefined, host: ShortcutHost): void {
  const latest = useRef(host);
  latest.current = host;
  useEffect(() => {
    if (!slot) return;
    return slot.install({
      activePdf: () => latest.current.activePdf(),
      openFilePicker: () => latest.current.openFilePicker(),
      openSearch: () => latest.current.openSearch(),
      toggleLibrary: () => latest.current.toggleLibrary(),
      openSettings: () => latest.current.openSettings(),
      areaOn: () => latest.current.areaOn(),
      capture: (page) => latest.current.capture(page),
      escape: () => latest.current.escape(),
    });
  }, [slot]);
}
