// Which path storage and file calls take: the desktop host's commands, or the browser's own storage.
// Decided at every call, so tests can run both paths in one page.
import { isDesktopHost } from "./framework";

let desktop = isDesktopHost;

export function onDesktopHost(): boolean {
  return desktop;
}

/** For tests only: pretend the page runs inside (or outside) the desktop host. */
export function setDesktopHostForTesting(value: boolean): void {
  desktop = value;
}
