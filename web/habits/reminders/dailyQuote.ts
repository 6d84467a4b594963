// The saying of the day: one of the built-in sayings and the reader's own, changing at local
// midnight, the same on the welcome screen, in the banner and in the notification.
import { builtInQuotes } from "./builtInQuotes";

const dayMs = 86_400_000;

export function dailyQuote(
  date: Date = new Date(),
  quotes: readonly string[] = [],
  includeBuiltIns = true,
): string | undefined {
  const list = [...(includeBuiltIns ? builtInQuotes : []), ...quotes];
  if (list.length === 0) return undefined;
  const days = Math.floor(Date.UTC(date.getFullYear(), date.getMonth(), date.getDate()) / dayMs);
  return list[((days % list.length) + list.length) % list.length];
}
