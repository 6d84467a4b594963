// The achievement watcher over the real store on an in-memory storage: the first run is silent,
// several achievements reached at once give one banner, each id is celebrated once, and the
// celebrated list is written only when it changes.
import { describe, expect, it } from "vitest";
import { dayKey } from "../../core/ids";
import { createMemoryStorage } from "../../core/memoryStorage";
import { defaultPreferences, makeBook, type Book, type Preferences, type Stats } from "../../core/records";
import { createAppStore, type AppStore } from "../../core/store";
import { addDays } from "../stats/calendar";
import { watchAchievements } from "./watchAchievements";

const noon = new Date(2025, 5, 15, 12, 0);

/** Reading days ending today (`count` of them), each of `seconds`. */
function daysInARow(count: number, seconds = 300, today = noon): Stats {
  return Object.fromEntries(Array.from({ length: count }, (_, i) => [dayKey(addDays(today, -i)), { seconds, pages: [] }]));
}

function book(status?: Book["status"], finishedAt?: string): Book {
  const made = makeBook({ title: "Kitab", hash: "c".repeat(64), size: 10, pageCount: 50 });
  return { ...made, ...(status ? { status } : {}), ...(finishedAt ? { finishedAt } : {}) };
}

const finished = (when = new Date(2025, 4, 1)) => book("finished", when.toISOString());

interface Scenario {
  name: string;
  preferences?: Partial<Preferences>;
  stats?: Stats;
  books?: Book[];
  /** Changes made after the store has loaded, each one store update. */
  steps?: ((store: AppStore, clock: { now: Date }) => void)[];
  banners: string[];
  earned: string[] | undefined;
  /** Writes of the preferences from the load on. */
  preferenceWrites: number;
}

const scenarios: Scenario[] = [
  {
    name: "the first run records what was reached before and shows nothing",
    stats: daysInARow(8),
    steps: [(s) => s.tick(5), (s) => s.tick(5)],
    banners: [],
    earned: ["streak7"],
    preferenceWrites: 1,
  },
  {
    name: "the first run with nothing reached writes nothing, nor do reading ticks",
    stats: daysInARow(2),
    steps: [(s) => s.tick(5), (s) => s.tick(5), (s) => s.tick(5)],
    banners: [],
    earned: undefined,
    preferenceWrites: 0,
  },
  {
    name: "after a first run with nothing reached, the first achievement of the session is celebrated",
    stats: { ...daysInARow(7), [dayKey(noon)]: { seconds: 55, pages: [] } },
    steps: [(s) => s.tick(5), (s) => s.tick(5)],
    banners: ["streak7"],
    earned: ["streak7"],
    preferenceWrites: 1,
  },
  {
    name: "after the first run the next achievement reached is celebrated",
    preferences: { earned: [] },
    stats: { ...daysInARow(7), [dayKey(noon)]: { seconds: 55, pages: [] } },
    steps: [(s) => s.tick(5), (s) => s.tick(5)],
    banners: ["streak7"],
    earned: ["streak7"],
    preferenceWrites: 1,
  },
  {
    name: "two achievements in one tick give one banner, for the first in list order, and record both",
    preferences: { earned: [] },
    // Six days of 5,990 s and 55 s today: the next tick makes the seventh day and the tenth hour.
    stats: { ...daysInARow(7, 5990), [dayKey(noon)]: { seconds: 55, pages: [] } },
    steps: [(s) => s.tick(5)],
    banners: ["streak7"],
    earned: ["streak7", "hours10"],
    preferenceWrites: 1,
  },
  {
    name: "ten hours and the first book reached together celebrate only the first book",
    preferences: { earned: [] },
    stats: daysInARow(1, 36_000),
    books: [finished()],
    banners: ["firstBook"],
    earned: ["firstBook", "hours10"],
    preferenceWrites: 1,
  },
  {
    name: "a finished book set back to reading and finished again is not celebrated twice",
    preferences: { earned: [] },
    books: [book("reading")],
    steps: [
      (s) => s.updateBook(s.books[0].id, { status: "finished", finishedAt: noon.toISOString() }),
      (s) => s.updateBook(s.books[0].id, { status: "reading", finishedAt: undefined }),
      (s) => s.updateBook(s.books[0].id, { status: "finished", finishedAt: noon.toISOString() }),
    ],
    banners: ["firstBook"],
    earned: ["firstBook"],
    preferenceWrites: 1,
  },
  {
    name: "a yearly goal met at once is celebrated and stored with the goal",
    preferences: { earned: ["firstBook"] },
    books: [finished(), finished()],
    steps: [(s) => s.setPreferences({ yearGoal: 2 })],
    banners: ["yearGoal:2025"],
    earned: ["firstBook", "yearGoal:2025"],
    preferenceWrites: 2,
  },
  {
    name: "a yearly goal set below the books finished this year is celebrated at once; raised and met again, not",
    preferences: { earned: ["firstBook"] },
    books: [finished(), finished(), finished(), book("reading"), book("reading")],
    steps: [
      (s) => s.setPreferences({ yearGoal: 2 }),
      (s) => s.setPreferences({ yearGoal: 5 }),
      (s) => s.updateBook(s.books[3].id, { status: "finished", finishedAt: noon.toISOString() }),
      (s) => s.updateBook(s.books[4].id, { status: "finished", finishedAt: noon.toISOString() }),
    ],
    banners: ["yearGoal:2025"],
    earned: ["firstBook", "yearGoal:2025"],
    preferenceWrites: 3,
  },
  {
    name: "next year's challenge has an id of its own",
    preferences: { earned: ["firstBook", "yearGoal:2025"], yearGoal: 1 },
    books: [finished(), book("reading")],
    steps: [
      (_s, clock) => (clock.now = new Date(2026, 0, 3, 10, 0)),
      (s) => s.updateBook(s.books[1].id, { status: "finished", finishedAt: new Date(2026, 0, 3, 10, 0).toISOString() }),
    ],
    banners: ["yearGoal:2026"],
    earned: ["firstBook", "yearGoal:2025", "yearGoal:2026"],
    preferenceWrites: 1,
  },
];

describe("watchAchievements", () => {
  it.each(scenarios)("$name", async ({ preferences, stats, books = [], steps = [], banners, earned, preferenceWrites }) => {
    const storage = createMemoryStorage();
    if (preferences) storage.seed("settings", "preferences", { ...defaultPreferences, ...preferences });
    if (stats) storage.seed("settings", "stats", stats);
    for (const b of books) storage.seed("books", b.id, b);
    const clock = { now: noon };
    const { useAppStore } = createAppStore({ storage, local: () => localStorageStub, now: () => clock.now });
    const shown: string[] = [];
    const stop = watchAchievements(useAppStore, (achievement) => shown.push(achievement.id), () => clock.now);

    expect(shown).toEqual([]);
    await useAppStore.getState().initialize();
    for (const step of steps) step(useAppStore.getState(), clock);
    await useAppStore.getState().flush();
    stop();

    expect(shown).toEqual(banners);
    expect(useAppStore.getState().preferences.earned).toEqual(earned);
    expect(preferenceWritesOf(storage)).toBe(preferenceWrites);
    expect(storage.stored<Preferences>("settings", "preferences")?.earned).toEqual(earned);
  });

  it("waits for the store to be ready and stops when told", async () => {
    const storage = createMemoryStorage();
    storage.seed("settings", "stats", daysInARow(8));
    const { useAppStore } = createAppStore({ storage, local: () => localStorageStub, now: () => noon });
    const stop = watchAchievements(useAppStore, () => {}, () => noon);
    useAppStore.getState().tick(5);
    expect(useAppStore.getState().preferences.earned).toBeUndefined();
    stop();
    await useAppStore.getState().initialize();
    expect(useAppStore.getState().preferences.earned).toBeUndefined();
  });
});

const preferenceWritesOf = (storage: ReturnType<typeof createMemoryStorage>) =>
  storage.calls.filter((c) => c.op === "put" && c.collection === "settings" && c.id === "preferences").length;

const localStorageStub = { getItem: () => null, setItem: () => {}, removeItem: () => {} };
