// Reading statistics and estimates: pure functions over the stored statistics and the library.
export { countsAsReadingDay, lastSevenDays, totalSeconds, type DayEntry } from "./readingDays";
export { readingStreaks, type ReadingStreaks } from "./readingStreaks";
export { heatmapWeeks, yearHeatmapCells, type HeatmapCell } from "./yearHeatmap";
export { estimateSecondsLeft, secondsPerPage } from "./estimates";
export { finishedInYear, yearPace } from "./yearGoal";
