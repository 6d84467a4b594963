// Mount points of the shell for the parts that later folders supply (library panel, reader, import
// pipeline, dialogs, habits). The entry script fills what exists; the shell draws nothing for the rest.
import type { ComponentType } from "react";
import type { StoreApi } from "zustand";
import type { TextKey } from "../i18n/i18n";
import type { Book, Design, HighlightColor, PageRect, Stats, TextDirection } from "../records";
import type { AppStore } from "../store";
import type { ShellWindow } from "./closeRequest";

/** What an opened book hands to the reader: a PDF document or the pages of a converted one. */
export interface LoadedBookDocument {
  bookId: string;
  pdf?: unknown;
  textPages?: string[];
  outline?: unknown[];
  /** The page order the book declares, when it declares one. */
  pageDirection?: TextDirection;
  /** The converted book's own styling (sheet and fonts), when it brings any. */
  bookStyles?: unknown;
}

/** What the shell gives the open-book step for one active book. */
export interface BookOpening {
  book: Book;
  /** Called once the document is ready; ignored when the opening has been superseded. */
  loaded(document: LoadedBookDocument): void;
  /** True once another book became active or the shell went away. */
  superseded(): boolean;
}

/** The import pipeline, supplied by the library folder. */
export interface ImportSlot {
  /** Accept list of the import file picker. */
  acceptedFileTypes: string;
  /** Imports the files one after the other; never rejects (failures become toasts). */
  importFiles(files: File[]): Promise<void>;
  importSample(): Promise<void>;
  /** Opens the active book's stored document; the returned function releases it. */
  openActiveBook(opening: BookOpening): (() => void) | void;
}

export interface LibraryPanelProps {
  onHide(): void;
  onAdd(): void;
  onEdit(book: Book): void;
  onOpen(id: string): void;
  onAddShelf(): void;
}

export interface ReaderViewProps {
  book: Book;
  pdf: unknown;
  textPages: string[];
  outline: unknown[];
  /** The page order the book declares, when it declares one. */
  pageDirection?: TextDirection;
  /** The converted book's own styling (sheet and fonts), when it brings any. */
  bookStyles?: unknown;
  area: boolean;
  showSearch: boolean;
  onSearch(open: boolean): void;
  onArea(on: boolean): void;
  /** A text selection on a page (rectangles empty on converted pages); `surrounding`, the page's text as a PDF page reads it. */
  onSelect(page: number, text: string, rects: PageRect[], surrounding?: string): void;
  /** Takes a snapshot of the page, or of the area of it; absent while there are no snapshots. */
  onCapture?: (page: number, rect?: PageRect) => void;
  onFocus(): void;
  /** Opens the designer on a quote of the text; absent while there is no designer. */
  onQuote?: (text: string) => void;
  onTimer(): void;
}

export interface DialogProps {
  onClose(): void;
}

export interface SettingsDialogProps extends DialogProps {
  onAbout(): void;
  onRestore(): void;
  /** Absent while no backup exists. */
  onBackup?: () => void;
  /** Shows the reminder now, above the settings, which stay open; absent while no reminders exist. */
  onTestReminder?: () => void;
}

export type TimerPhase = "work" | "rest";

export interface FocusTimerProps extends DialogProps {
  /** A work phase began: focus mode goes on. */
  onWork(): void;
  onPhaseEnd(phase: TimerPhase): void;
}

export interface UpdatePromptProps {
  /** The store has loaded. */
  ready: boolean;
}

export interface StatisticsDialogProps extends DialogProps {
  /** Opens the designer on this year's summary card; absent while the designer is not mounted. */
  onSummary?: () => void;
}

export type AchievementKind = "streak" | "firstBook" | "books" | "hours" | "yearGoal";

/** An achievement measured from the statistics and the library (never stored; only its id is). */
export interface Achievement {
  id: string;
  /** The id up to its first colon. */
  name: string;
  kind: AchievementKind;
  /** The measured value, at most the target. */
  current: number;
  target: number;
  earned: boolean;
}

export interface CelebrationBannerProps {
  achievement: Achievement;
  /** Close the banner and open the statistics. */
  onView(): void;
  onClose(): void;
}

/** The designer, opened on one design (a new instance for each design id). */
export interface DesignerDialogProps extends DialogProps {
  initial: Design;
  notify: Notify;
}

export interface DesignsDialogProps extends DialogProps {
  /** Close the list and open the designer on a new, empty quote design. */
  onCreate(): void;
  /** Close the list and open the designer on a stored design. */
  onOpen(design: Design): void;
}

/** Offers to open a design just made from a selection. */
export interface DesignAddedDialogProps extends DialogProps {
  design: Design;
  /** Open the designer on the design (the dialog closes itself through onClose as well). */
  onOpen(design: Design): void;
  notify: Notify;
}

/** What the selection menu's buttons do. */
export type SelectionAction = "save" | "copy" | "design" | "word";

/** The menu over a text selection, placed from the selection's box in window coordinates. */
export interface SelectionMenuProps {
  x: number;
  top: number;
  bottom: number;
  /** The buttons to offer, in their order. */
  actions: readonly SelectionAction[];
  onAction(action: SelectionAction): void;
  /** Forgets the selection state and leaves the document's selection in place. */
  onClose(): void;
}

/** The note dialog over a selection; the note and its colour are the shell's pending note. */
export interface NoteDialogProps extends DialogProps {
  text: string;
  note: string;
  color: HighlightColor;
  onNote(note: string): void;
  onColor(color: HighlightColor): void;
  onSave(): void;
}

/** The word book's add dialog, opened from the selection menu. */
export interface AddWordDialogProps extends DialogProps {
  text: string;
  context: string;
  bookTitle: string;
  page: number;
  notify: Notify;
}

/** The word book's helpers that the selection menu needs, supplied by the habits folder. */
export interface WordsSlot {
  /** The sentence around a selection (its first range, or null) holding the selected text. */
  sentenceContext(range: Range | null, text: string): string;
}

/** Quote designs and the year summary, supplied by the designer folder. */
export interface DesignsSlot {
  /** A new quote design of the text with the book's title and author (not stored). */
  makeDesign(text: string, title: string, author: string): Design;
  /** A new design of the year's summary card as of `now` (not stored). */
  yearSummaryDesign?(now?: Date): Design;
}

/** Shows a translated key in the toast; `error` gives the alert look. */
export type Notify = (key: TextKey, error?: boolean) => void;

/** The book dialog edits a copy, replaced on every change, until it is saved. */
export interface EditBookDialogProps extends DialogProps {
  book: Book;
  onChange(book: Book): void;
  /** The PDF document open in the reader when it is this book's, else null (for a new cover). */
  pdf: unknown;
  notify: Notify;
  /** Closes the book dialog without saving and asks to remove the book. */
  onRemove(book: Book): void;
}

export interface RemoveBookDialogProps extends DialogProps {
  book: Book;
  notify: Notify;
}

export interface PasswordDialogProps {
  wrong: boolean;
  onSubmit(password: string): void;
  onCancel(): void;
}

/** Resolution of a page snapshot in dots per inch. */
export type SnapshotDpi = 150 | 300;

/** A snapshot's picture: the canvas, its PNG encoding and that PNG as a data URL. */
export interface SnapshotPicture {
  canvas: HTMLCanvasElement;
  png: Blob;
  image: string;
}

/** The capture waiting in the snapshot preview. */
export interface SnapshotDraft extends SnapshotPicture {
  page: number;
  bookId: string;
  /** The area of an area capture; absent for a whole page. */
  rect?: PageRect;
}

/** Snapshots of PDF pages, supplied by the reader folder. */
export interface SnapshotsSlot {
  /** Draws the page (or the area of it) of the document; rejects when it cannot be drawn or encoded. */
  render(pdf: unknown, page: number, rect: PageRect | undefined, dpi: SnapshotDpi): Promise<SnapshotPicture>;
}

export interface SnapshotPreviewProps extends DialogProps {
  draft: SnapshotDraft;
  /** The picture is being drawn again (a change of resolution); a keep waits for the new one. */
  rendering?: boolean;
  dpi: SnapshotDpi;
  /** Stores the resolution and captures the same page and area again with it. */
  onDpi(dpi: SnapshotDpi): void;
  notify: Notify;
}

/** What the keyboard shortcuts switch in the shell; read at every key press. */
export interface ShortcutHost {
  /** The active book's document is an open PDF. */
  activePdf(): boolean;
  openFilePicker(): void;
  openSearch(): void;
  toggleLibrary(): void;
  openSettings(): void;
  areaOn(): void;
  capture(page: number): void;
  /** Area mode, the search bar and focus mode off. */
  escape(): void;
}

/** The keyboard shortcuts, supplied by the reader folder. */
export interface ShortcutsSlot {
  /** Listens for the window's key presses until the returned function is called. */
  install(host: ShortcutHost): () => void;
}

/** The reminder's words as the banner shows them. */
export interface ReminderMessage {
  title: string;
  body: string;
  /** Absent when no saying is added. */
  quote?: string;
}

export interface ReminderBannerProps {
  message: ReminderMessage;
  onStart(): void;
  onSnooze(): void;
  onClose(): void;
}

/** The daily reminder, supplied by the habits folder. */
export interface RemindersSlot {
  /** Checks now, once the store is ready and every 20 s; `fire` runs when the reminder should show. Returns the stop. */
  runReminderCheck(fire: () => void): () => void;
  /** Builds the message from the store, raises the desktop notification and answers the message. */
  fireReminder(): ReminderMessage;
  /** The banner's "In 10 minutes". */
  snooze(): void;
  /** The banner's start action: opens a book when none is open (leaving focus mode), or the file chooser. */
  startReading(leaveFocusMode: () => void): void;
  ReminderBanner: ComponentType<ReminderBannerProps>;
}

/** What the tray effect hands the tray: the choice, the menu and tooltip texts, and the flush. */
export interface TraySyncRequest {
  tray: boolean;
  open: string;
  quit: string;
  tooltip: string;
  flush(): Promise<void>;
}

/** The tray icon kept in step with the `tray` preference, supplied by the desktop folder. */
export interface TraySlot {
  /** Runs once the store is ready and whenever the tray choice or the language changes. */
  sync(request: TraySyncRequest): void;
  /** True while a tray icon is really in place: only then does a close request hide the window. */
  iconInPlace(): boolean;
}

/** Reading-habit figures shown by the welcome screen and the status bar. */
export interface HabitsSlot {
  /** Current streak in days for the statistics, as of `today`. */
  currentStreak(stats: Stats, today: Date): number;
  /** Seconds of reading left in the book; 0 when unknown. */
  estimateSecondsLeft(book: Book, stats: Stats): number;
  /** Today's saying, or nothing; `uyghur` offers the built-in sayings. */
  dailyQuote(today: Date, quotes: readonly string[], uyghur: boolean): string | undefined;
}

export interface ShellSlots {
  import?: ImportSlot;
  habits?: HabitsSlot;
  reminders?: RemindersSlot;
  designs?: DesignsSlot;
  words?: WordsSlot;
  snapshots?: SnapshotsSlot;
  shortcuts?: ShortcutsSlot;
  /** Restores a backup file chosen through `openRestorePicker`. */
  runRestore?(file: File): Promise<void>;
  /** Inside the desktop host: asks the host's open dialog for the backup and restores it; `chosen` runs once a file is chosen. */
  restoreFromHostDialog?(chosen: () => void): Promise<void>;
  runBackup?(): Promise<void>;
  /** Sound and desktop notice at the end of a focus-timer phase (the toast is the shell's). */
  announcePhaseEnd?(title: string, text: string): void;
  tray?: TraySlot;
  /** Celebrates each achievement once, from when the store is ready; returns the function that stops it. */
  watchAchievements?(store: Pick<StoreApi<AppStore>, "getState" | "subscribe">, celebrate: (achievement: Achievement) => void): () => void;
  /** The framework's current window, loaded on demand inside the desktop host only (tests swap it). */
  loadCurrentWindow?(): Promise<ShellWindow>;
  LibraryPanel?: ComponentType<LibraryPanelProps>;
  ReaderView?: ComponentType<ReaderViewProps>;
  PasswordDialog?: ComponentType<PasswordDialogProps>;
  AboutDialog?: ComponentType<DialogProps>;
  SettingsDialog?: ComponentType<SettingsDialogProps>;
  StatisticsDialog?: ComponentType<StatisticsDialogProps>;
  CelebrationBanner?: ComponentType<CelebrationBannerProps>;
  DesignsDialog?: ComponentType<DesignsDialogProps>;
  DesignerDialog?: ComponentType<DesignerDialogProps>;
  DesignAddedDialog?: ComponentType<DesignAddedDialogProps>;
  AddWordDialog?: ComponentType<AddWordDialogProps>;
  SelectionMenu?: ComponentType<SelectionMenuProps>;
  NoteDialog?: ComponentType<NoteDialogProps>;
  WordBookDialog?: ComponentType<DialogProps>;
  FocusTimer?: ComponentType<FocusTimerProps>;
  UpdatePrompt?: ComponentType<UpdatePromptProps>;
  EditBookDialog?: ComponentType<EditBookDialogProps>;
  AddShelfDialog?: ComponentType<DialogProps>;
  RemoveBookDialog?: ComponentType<RemoveBookDialogProps>;
  SnapshotPreview?: ComponentType<SnapshotPreviewProps>;
}
