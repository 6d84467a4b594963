// The achievements, measured afresh from the statistics and the library whenever they are needed,
// and the step that decides which newly earned ones to record and which one to celebrate.
import type { TextKey } from "../../core/i18n/i18n";
import type { Book, Stats } from "../../core/records";
import type { Translate } from "../../core/shell/formatDuration";
import type { Achievement, AchievementKind } from "../../core/shell/slots";
import { finishedInYear, readingStreaks, totalSeconds } from "../stats";

export type { Achievement, AchievementKind };

type Measure = "streak" | "finished" | "hours";

const fixedRows: readonly { id: string; kind: AchievementKind; measure: Measure; target: number }[] = [
  { id: "streak7", kind: "streak", measure: "streak", target: 7 },
  { id: "streak30", kind: "streak", measure: "streak", target: 30 },
  { id: "streak100", kind: "streak", measure: "streak", target: 100 },
  { id: "firstBook", kind: "firstBook", measure: "finished", target: 1 },
  { id: "books10", kind: "books", measure: "finished", target: 10 },
  { id: "hours10", kind: "hours", measure: "hours", target: 10 },
  { id: "hours100", kind: "hours", measure: "hours", target: 100 },
];

function achievement(id: string, kind: AchievementKind, measured: number, target: number): Achievement {
  return { id, name: id.split(":")[0], kind, current: Math.min(measured, target), target, earned: measured >= target };
}

/**
 * The seven fixed achievements and, while a yearly goal is set, this year's challenge (its id
 * carries the year, so each year's challenge is celebrated on its own).
 */
export function computeAchievements(
  stats: Stats,
  books: readonly Book[],
  yearGoal = 0,
  now: Date = new Date(),
): Achievement[] {
  const measured: Record<Measure, number> = {
    streak: readingStreaks(stats, now).longest,
    finished: books.filter((book) => book.status === "finished").length,
    hours: Math.floor(totalSeconds(stats) / 3600),
  };
  const list = fixedRows.map((row) => achievement(row.id, row.kind, measured[row.measure], row.target));
  if (yearGoal > 0) {
    const year = now.getFullYear();
    list.push(achievement(`yearGoal:${year}`, "yearGoal", finishedInYear(books, year), yearGoal));
  }
  return list;
}

export function achievementText(t: Translate, item: Achievement): { name: string; description: string } {
  return {
    name: t(`ach_${item.name}` as TextKey),
    description: t(`ach_${item.kind}_desc` as TextKey, { target: item.target }),
  };
}

export interface CelebrationStep {
  /** The new list of celebrated ids, only when it differs from the stored one. */
  earned?: string[];
  /** The achievement to show in the banner. */
  celebrate?: Achievement;
}

/**
 * What the watcher does with the achievements earned now: the first time (no list stored yet) it
 * records them all silently, and writes nothing while there are none; later it records every new
 * one and celebrates the first of them. Ids are never removed, so an achievement lost and reached
 * again is not celebrated twice.
 */
export function celebrationStep(achievements: readonly Achievement[], stored: readonly string[] | undefined): CelebrationStep {
  const earned = achievements.filter((item) => item.earned);
  if (stored === undefined) return earned.length > 0 ? { earned: earned.map((item) => item.id) } : {};
  const known = new Set(stored);
  const fresh = earned.filter((item) => !known.has(item.id));
  if (fresh.length === 0) return {};
  return { earned: [...stored, ...fresh.map((item) => item.id)], celebrate: fresh[0] };
}
