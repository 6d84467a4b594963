// AppStore: the library, snapshots, preferences, statistics, designs and words, with the actions
// that change them and arrange their writes through one serial queue or the next flush.
import { create, type StoreApi, type UseBoundStore } from "zustand";
import { dayKey, timestamp } from "./ids";
import { spreadCopies } from "./spreadCopies";
import {
  clampPage,
  clampZoom,
  loadLocalProgress,
  localProgressIds,
  pageLocalStore,
  readActiveBook,
  removeLocalProgress,
  saveLocalProgress,
  writeActiveBook,
  type LocalStore,
} from "./progress";
import {
  defaultPreferences,
  type Book,
  type Design,
  type Language,
  type Preferences,
  type ReadingProgress,
  type Snapshot,
  type Stats,
  type WordEntry,
} from "./records";
import { addPageVisit, addReadingTime } from "./stats";
import { storageClient, type StorageClient } from "./storageClient";
import { createWriteQueue, type WriteJob } from "./writeQueue";

export interface AppState {
  ready: boolean;
  books: Book[];
  snapshots: Snapshot[];
  activeId: string | null;
  /** A write failed and has not been made good yet. */
  persistenceError: boolean;
  preferences: Preferences;
  stats: Stats;
  designs: Design[];
  words: WordEntry[];
  /**
   * The open book's latest position, kept beside its record so that a scroll replaces no record;
   * folded into the record by `flush`, by closing the book and by any change of the library.
   */
  position: OpenPosition | null;
}

export interface OpenPosition {
  id: string;
  progress: ReadingProgress;
}

/** A change to a book; a field set to undefined is removed from the record. */
export type BookPatch = Partial<Omit<Book, "id">>;

export interface AppActions {
  /** Loads everything; rejects (leaving the store as it was) when any part cannot be read. */
  /** Reads the stored state at once and applies it once `until` (when given) has settled. */
  initialize(until?: Promise<unknown>): Promise<void>;
  /** Adds the book once its record is stored; rejects when the write fails. */
  addBook(book: Book): Promise<void>;
  updateBook(id: string, patch: BookPatch): void;
  setProgress(id: string, patch: Partial<ReadingProgress>): void;
  /** Removes the book with its snapshots, file and position; rejects at the first failed step. */
  removeBook(id: string): Promise<void>;
  setActive(id: string | null): void;
  setPreferences(patch: Partial<Preferences>): void;
  addSnapshot(snapshot: Snapshot): Promise<void>;
  removeSnapshot(id: string): Promise<void>;
  tick(seconds: number): void;
  visit(bookId: string, page: number): void;
  /** Resolves true once the design list is stored, false when its write failed (and is pending). */
  saveDesign(design: Design): Promise<boolean>;
  removeDesign(id: string): void;
  /** Resolves true once the word book is stored, false when its write failed (and is pending). */
  saveWord(word: WordEntry): Promise<boolean>;
  removeWord(id: string): void;
  /** Writes what is pending; also a barrier for every write queued before it. */
  flush(): Promise<void>;
}

export type AppStore = AppState & AppActions;

export interface AppStoreDeps {
  storage: StorageClient;
  /** The web view's local storage; may throw when there is none. */
  local?: () => LocalStore;
  now?: () => Date;
  changeLanguage?: (language: Language) => Promise<unknown> | void;
}

/** What the next flush must write, for the shell's diagnostics and for tests. */
export interface PendingWrites {
  dirtyBookIds: string[];
  statsDirty: boolean;
  unsavedSettings: string[];
}

export interface AppStoreHandle {
  useAppStore: UseBoundStore<StoreApi<AppStore>>;
  enqueueWrite<T>(job: WriteJob<T>): Promise<T>;
  pending(): PendingWrites;
}

type SettingsKey = "preferences" | "designs" | "words";

const ignore = () => {};

// Overlays a patch; a field set to undefined is dropped, as it would be from the stored text. The
// reader calls this on every scroll event, so it makes nothing beyond the new record.
function overlay<T extends object>(base: T, patch: Partial<T>): T {
  const next: Record<string, unknown> = { ...base, ...patch };
  for (const key in next) if (next[key] === undefined) delete next[key];
  return next as T;
}

// One merged record per record and position, so that selectors give the same object back.
const merged = new WeakMap<Book, { progress: ReadingProgress; book: Book }>();

type HeldPosition = { position?: OpenPosition | null };

/** The book's latest progress: the open position when it is this book's, else the record's. */
export function currentProgress(state: HeldPosition, book: Book): ReadingProgress {
  return state.position?.id === book.id ? state.position.progress : book.progress;
}

/** The book's record with its latest progress; the same object while neither changes. */
export function withPosition(state: HeldPosition, book: Book): Book {
  const progress = currentProgress(state, book);
  if (progress === book.progress) return book;
  const kept = merged.get(book);
  if (kept?.progress === progress) return kept.book;
  const next = { ...book, progress };
  merged.set(book, { progress, book: next });
  return next;
}

/** The book with the id, with its latest progress, or undefined. */
export function currentBook(state: HeldPosition & Pick<AppState, "books">, id: string | null): Book | undefined {
  const book = id === null ? undefined : state.books.find((b) => b.id === id);
  return book && withPosition(state, book);
}

function sameProgress(a: ReadingProgress, b: ReadingProgress): boolean {
  const left = a as unknown as Record<string, unknown>;
  const right = b as unknown as Record<string, unknown>;
  for (const key in left) if (!Object.is(left[key], right[key])) return false;
  for (const key in right) if (!(key in left)) return false;
  return true;
}

export function createAppStore(deps: AppStoreDeps): AppStoreHandle {
  const storage = deps.storage;
  const local = deps.local ?? pageLocalStore;
  const now = deps.now ?? (() => new Date());
  const changeLanguage = (language: Language) => Promise.resolve(deps.changeLanguage?.(language));

  // Page-lifetime marks, never stored.
  const dirtyBookIds = new Set<string>();
  let statsDirty = false;
  // Failed writes not made good yet: persistenceError stays until all are written.
  const failedBookIds = new Set<string>();
  const unsavedSettings = new Set<SettingsKey>();
  let statsFailed = false;
  // Books whose removal has begun or finished: nothing may write their record again, or the book
  // would come back at the next start without its file.
  const removing = new Set<string>();
  const removed = new Set<string>();
  const isGone = (id: string) => removing.has(id) || removed.has(id);

  let setState: StoreApi<AppStore>["setState"] = () => {};
  const queue = createWriteQueue(() => setState({ persistenceError: true }));
  const enqueueWrite = <T>(job: WriteJob<T>) => queue.enqueue(job);

  const useAppStore = create<AppStore>()(spreadCopies((set, get) => {
    setState = set;

    const findBook = (id: string) => get().books.find((book) => book.id === id);
    const replaceBook = (next: Book) => set({ books: get().books.map((book) => (book.id === next.id ? next : book)) });

    const settingsValue = (key: SettingsKey): unknown => get()[key];

    // The open position goes into its record: one new record and list instead of one per scroll.
    const foldPosition = () => {
      const { position } = get();
      if (!position) return;
      const book = findBook(position.id);
      if (book && book.progress !== position.progress) {
        set({ position: null, books: get().books.map((b) => (b.id === book.id ? { ...b, progress: position.progress } : b)) });
      } else {
        set({ position: null });
      }
    };

    // Whether the value was stored: a screen that says "saved" waits for it.
    const writeSetting = (key: SettingsKey, value: unknown): Promise<boolean> =>
      enqueueWrite(async () => {
        try {
          await storage.put("settings", key, value);
          unsavedSettings.delete(key);
        } catch (error) {
          unsavedSettings.add(key);
          throw error;
        }
      }).then(
        () => true,
        () => false,
      );

    return {
      ready: false,
      books: [],
      snapshots: [],
      activeId: null,
      persistenceError: false,
      preferences: { ...defaultPreferences },
      stats: {},
      designs: [],
      words: [],
      position: null,

      async initialize(until) {
        const reads = Promise.all([
          storage.all<Book>("books"),
          storage.all<Snapshot>("snapshots"),
          storage.get<Preferences>("settings", "preferences"),
          storage.get<Stats>("settings", "stats"),
          storage.get<Design[]>("settings", "designs"),
          storage.get<WordEntry[]>("settings", "words"),
        ]);
        // The reads go out at once; a rejection waits for `until` like the answers do.
        reads.catch(ignore);
        await until;
        const [books, snapshots, preferences, stats, designs, words] = await reads;
        let localStore: LocalStore | undefined;
        try {
          localStore = local();
        } catch {
          localStore = undefined;
        }
        // The local copy of a position is newer than the record after a crash, so it wins.
        const withCopies = localStore && localProgressIds(localStore);
        const loaded = books.map((book) => {
          const position = localStore && (withCopies?.has(book.id) ?? true) && loadLocalProgress(book.id, localStore);
          if (!position) return book;
          return { ...book, progress: { ...book.progress, ...position, page: clampPage(position.page, book.pageCount) } };
        });
        for (const book of loaded) removed.delete(book.id);
        const activeBook = localStore ? readActiveBook(localStore) : null;
        set({
          ready: true,
          books: loaded,
          snapshots,
          preferences: preferences ?? get().preferences,
          stats: stats ?? {},
          designs: designs ?? [],
          words: words ?? [],
          activeId: loaded.some((book) => book.id === activeBook) ? activeBook : null,
          // Positions come from the loaded records and their local copies.
          position: null,
        });
        await changeLanguage(get().preferences.language).catch(ignore);
      },

      async addBook(book) {
        await enqueueWrite(() => storage.put("books", book.id, book));
        foldPosition();
        set({ books: [...get().books, book] });
      },

      updateBook(id, patch) {
        foldPosition();
        const book = findBook(id);
        if (!book) return;
        const next = overlay<Book>(book, patch);
        replaceBook(next);
        enqueueWrite(async () => {
          if (isGone(id)) return;
          try {
            await storage.put("books", id, next);
            failedBookIds.delete(id);
          } catch (error) {
            // The next flush writes the book again, whole, as it is then.
            if (!isGone(id)) {
              dirtyBookIds.add(id);
              failedBookIds.add(id);
            }
            throw error;
          }
        }).catch(ignore);
      },

      setProgress(id, patch) {
        const book = findBook(id);
        if (!book) return;
        if (get().position && get().position?.id !== id) foldPosition();
        const held = currentProgress(get(), book);
        const progress = overlay(held, patch);
        progress.page = clampPage(progress.page, book.pageCount);
        progress.zoom = clampZoom(progress.zoom, held.zoom);
        if (sameProgress(progress, held)) return;
        if (!isGone(id)) {
          dirtyBookIds.add(id);
          try {
            saveLocalProgress(id, progress, local());
          } catch {
            failedBookIds.add(id);
            set({ persistenceError: true });
          }
        }
        set({ position: { id, progress } });
        if (patch.page === undefined) return;
        get().visit(id, progress.page);
        if (progress.page === book.pageCount && book.pageCount > 1 && book.status !== "finished") {
          get().updateBook(id, { status: "finished", finishedAt: timestamp(now()) });
        }
      },

      async removeBook(id) {
        await get().flush();
        removing.add(id);
        dirtyBookIds.delete(id);
        failedBookIds.delete(id);
        try {
          for (const snapshot of get().snapshots.filter((s) => s.bookId === id)) {
            await storage.remove("snapshots", snapshot.id);
          }
          await storage.remove("books", id);
          removed.add(id);
          await storage.deleteFile(id);
          try {
            removeLocalProgress(id, local());
          } catch {
            // A left-over position of a book that no longer exists is never read again.
          }
          if (get().activeId === id) get().setActive(null);
          set({
            books: get().books.filter((book) => book.id !== id),
            snapshots: get().snapshots.filter((snapshot) => snapshot.bookId !== id),
          });
        } catch (error) {
          // The record is still stored: the book stays in the library and its latest state is written.
          if (!removed.has(id)) dirtyBookIds.add(id);
          throw error;
        } finally {
          removing.delete(id);
        }
      },

      setActive(id) {
        get().flush().catch(ignore);
        set({ activeId: id });
        try {
          writeActiveBook(id, local());
        } catch {
          // Without local storage the next start simply opens no book.
        }
        if (id === null) return;
        const book = findBook(id);
        if (!book) return;
        const status = book.status === undefined || book.status === "want" ? { status: "reading" as const } : {};
        get().updateBook(id, { lastOpenedAt: timestamp(now()), ...status });
        get().visit(id, findBook(id)?.progress.page ?? book.progress.page);
      },

      setPreferences(patch) {
        const next = overlay(get().preferences, patch);
        set({ preferences: next });
        // A subscriber told of this change may have changed the preferences again (the achievement
        // watcher records a goal met at once); the newest value must be the one written last.
        writeSetting("preferences", get().preferences);
        if (patch.language) changeLanguage(patch.language).catch(ignore);
      },

      async addSnapshot(snapshot) {
        await enqueueWrite(() => storage.put("snapshots", snapshot.id, snapshot));
        set({ snapshots: [...get().snapshots, snapshot] });
      },

      async removeSnapshot(id) {
        await storage.remove("snapshots", id);
        set({ snapshots: get().snapshots.filter((snapshot) => snapshot.id !== id) });
      },

      tick(seconds) {
        statsDirty = true;
        set({ stats: addReadingTime(get().stats, dayKey(now()), seconds, get().activeId) });
      },

      visit(bookId, page) {
        const next = addPageVisit(get().stats, dayKey(now()), bookId, page);
        if (!next) return;
        statsDirty = true;
        set({ stats: next });
      },

      saveDesign(design) {
        const designs = [design, ...get().designs.filter((d) => d.id !== design.id)];
        set({ designs });
        return writeSetting("designs", designs);
      },

      removeDesign(id) {
        const designs = get().designs.filter((d) => d.id !== id);
        set({ designs });
        writeSetting("designs", designs);
      },

      saveWord(word) {
        const current = get().words;
        const words = current.some((w) => w.id === word.id)
          ? current.map((w) => (w.id === word.id ? word : w))
          : [word, ...current];
        set({ words });
        return writeSetting("words", words);
      },

      removeWord(id) {
        const words = get().words.filter((w) => w.id !== id);
        set({ words });
        writeSetting("words", words);
      },

      flush() {
        // What to write is decided now, not when the job runs.
        foldPosition();
        const { books, stats } = get();
        const present = new Set(books.map((book) => book.id));
        for (const id of failedBookIds) if (!present.has(id)) failedBookIds.delete(id);
        const dirtyBooks = books.filter((book) => dirtyBookIds.has(book.id) && !isGone(book.id));
        const settings = [...unsavedSettings].map((key) => [key, settingsValue(key)] as const);
        const writeStats = statsDirty;
        dirtyBookIds.clear();
        unsavedSettings.clear();
        statsDirty = false;

        return enqueueWrite(async () => {
          let wrote = false;
          const writtenSettings = new Set<SettingsKey>();
          try {
            for (const book of dirtyBooks) {
              if (isGone(book.id)) continue;
              await storage.put("books", book.id, book);
              failedBookIds.delete(book.id);
              wrote = true;
            }
            for (const [key, value] of settings) {
              await storage.put("settings", key, value);
              writtenSettings.add(key);
              unsavedSettings.delete(key);
              wrote = true;
            }
            if (writeStats) {
              await storage.put("settings", "stats", stats);
              statsFailed = false;
              wrote = true;
            }
          } catch (error) {
            for (const book of dirtyBooks) {
              if (isGone(book.id)) continue;
              dirtyBookIds.add(book.id);
              failedBookIds.add(book.id);
            }
            for (const [key] of settings) if (!writtenSettings.has(key)) unsavedSettings.add(key);
            if (writeStats) {
              statsDirty = true;
              statsFailed = true;
            }
            throw error;
          }
          if (wrote && failedBookIds.size === 0 && unsavedSettings.size === 0 && !statsFailed) {
            set({ persistenceError: false });
          }
        });
      },
    };
  }));

  return {
    useAppStore,
    enqueueWrite,
    pending: () => ({ dirtyBookIds: [...dirtyBookIds], statsDirty, unsavedSettings: [...unsavedSettings] }),
  };
}

// The translator lives in the shell; it connects itself here at start.
let switchLanguage: (language: Language) => Promise<unknown> | void = () => {};

export function setLanguageSwitcher(switcher: (language: Language) => Promise<unknown> | void): void {
  switchLanguage = switcher;
}

const appStore = createAppStore({ storage: storageClient, changeLanguage: (language) => switchLanguage(language) });

/** The application's store. */
export const useAppStore = appStore.useAppStore;
/** Queues a write after every earlier one; a failure sets persistenceError and reaches the caller. */
export const enqueueWrite = appStore.enqueueWrite;
export const pendingWrites = appStore.pending;
