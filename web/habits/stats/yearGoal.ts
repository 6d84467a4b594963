// The yearly book challenge: books finished in a calendar year and the pace against the goal.
import type { Book } from "../../core/records";

/**
 * Books with status "finished" whose finishedAt falls in `year` in local time, as the heatmap and
 * the year summary count days: a book finished at 00:30 on 1 January belongs to the new year.
 */
export function finishedInYear(books: readonly Pick<Book, "status" | "finishedAt">[], year: number): number {
  let count = 0;
  for (const book of books) {
    if (book.status !== "finished" || !book.finishedAt) continue;
    if (new Date(book.finishedAt).getFullYear() === year) count += 1;
  }
  return count;
}

/**
 * Books ahead of (> 0) or behind (< 0) the steady pace that meets `goal` on 31 December: `finished`
 * minus the goal's share of the local year passed so far, rounded down.
 */
export function yearPace(finished: number, goal: number, now: Date = new Date()): number {
  const start = new Date(now.getFullYear(), 0, 1);
  const end = new Date(now.getFullYear() + 1, 0, 1);
  const expected = Math.floor((goal * (now.getTime() - start.getTime())) / (end.getTime() - start.getTime()));
  return finished - expected;
}
