// The six tiles at the top of the statistics: today's minutes and pages, the two streaks, the
// books finished this year and the size of the library.
import { BookOpen, CircleCheck, Clock3, Flame, LibraryBig, Trophy, type LucideIcon } from "lucide-react";
import type { TextKey } from "../../core/i18n/i18n";
import type { Translate } from "../../core/shell/translate";
import type { ReadingStreaks } from "../stats";

export interface StatTilesProps {
  minutes: number;
  pages: number;
  streaks: ReadingStreaks;
  finishedThisYear: number;
  totalBooks: number;
  t: Translate;
}

export function StatTiles({ minutes, pages, streaks, finishedThisYear, totalBooks, t }: StatTilesProps) {
  const tiles: [LucideIcon, number, TextKey, string?][] = [
    [Clock3, minutes, "minutes"],
    [BookOpen, pages, "pagesRead"],
    [Flame, streaks.current, "currentStreak", streaks.current > 0 ? "streak-on" : undefined],
    [Trophy, streaks.longest, "longestStreak"],
    [CircleCheck, finishedThisYear, "finishedThisYear"],
    [LibraryBig, totalBooks, "totalBooks"],
  ];
  return (
    <div className="stats-grid">
      {tiles.map(([Icon, value, label, extra]) => (
        // A group, so that WebKitGTK keeps the label (a grid item) with its figure.
        <div key={label} className={extra ? `stat-tile ${extra}` : "stat-tile"} role="group">
          <Icon size={22} aria-hidden="true" />
          <strong className="numeric">{value}</strong>
          <span>{t(label)}</span>
        </div>
      ))}
    </div>
  );
}
