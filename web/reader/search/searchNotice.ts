// What the line under the search bar shows: nothing while the query is blank or a search is still
// to finish, the current result when there is one, else which kind of miss it was. Only a PDF whose
// pages hold no text at all is said to be perhaps scanned; an ordinary miss says so plainly.
import type { SearchRun } from "./useDocumentSearch";

export type SearchNotice = "none" | "result" | "noText" | "noMatches";

export function searchNotice(query: string, run: Pick<SearchRun, "results" | "pending" | "searching" | "failed" | "noText">, isPdf: boolean): SearchNotice {
  if (run.results.length > 0) return "result";
  if (!query.trim() || run.pending || run.searching || run.failed) return "none";
  return isPdf && run.noText ? "noText" : "noMatches";
}
