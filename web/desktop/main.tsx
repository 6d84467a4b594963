// The entry script: runs the start-up steps in their order and hands the shell the parts of the
// interface that exist. Each later panel, dialog or pipeline is added to `slots` here. What the
// first screen shows is here at once; dialogs, the reader and the PDF engine behind them load on
// first use (lazySlot), so none of their code stands between start and the first paint.
import "../core/i18n/i18n"; // the three tables and the translator, in Uyghur
import "../core/store"; // AppStore with its defaults
import { startShell } from "../core/shell/start";
import type { ImportSlot, ShellSlots } from "../core/shell/slots";
import { watchAchievements } from "../habits/achievements/watchAchievements";
import { playChime } from "../habits/chime";
import { habitsSlot } from "../habits/habitsSlot";
import { showSystemNotification } from "../habits/notifications";
import { remindersSlot } from "../habits/reminders";
import { wordsSlot } from "../habits/words/wordsSlot";
import { acceptedFileTypes } from "../library/import/detectFormat";
import { LibraryPanel } from "../library/LibraryPanel";
import { preloadRememberedCovers } from "../library/panel/coverPreload";
import { PasswordDialog } from "../library/PasswordDialog";
import { shortcutsSlot } from "../reader/keys/shortcutKeys";
import { designsSlot } from "../designer/designsSlot";
import { lazySlot } from "./lazySlot";
import { traySlot } from "./tray/traySlot";

// The import pipeline holds the PDF engine: it loads with the first import or book opening. Every
// caller waits on the one promise, so calls reach the pipeline in the order they were made (a drop
// made during an import still finds that import running).
let pipeline: Promise<ImportSlot> | undefined;
const importPipeline = () =>
  (pipeline ??= import("../library/import").then(
    (module) => module.importSlot,
    (error: unknown) => {
      pipeline = undefined;
      throw error;
    },
  ));
const importSlot: ImportSlot = {
  acceptedFileTypes,
  importFiles: async (files) => (await importPipeline()).importFiles(files),
  importSample: async () => (await importPipeline()).importSample(),
  openActiveBook(opening) {
    let released = false;
    let release: (() => void) | void;
    void importPipeline().then((pipeline) => {
      if (!released) release = pipeline.openActiveBook(opening);
    });
    return () => {
      released = true;
      release?.();
    };
  },
};

const slots: ShellSlots = {
  import: importSlot,
  PasswordDialog,
  LibraryPanel,
  EditBookDialog: lazySlot(() => import("../library/EditBookDialog").then((m) => m.EditBookDialog)),
  AddShelfDialog: lazySlot(() => import("../library/AddShelfDialog").then((m) => m.AddShelfDialog)),
  RemoveBookDialog: lazySlot(() => import("../library/RemoveBookDialog").then((m) => m.RemoveBookDialog)),
  ReaderView: lazySlot(() => import("./readerSlot").then((m) => m.ShellReaderView)),
  habits: habitsSlot,
  StatisticsDialog: lazySlot(() => import("../habits/statistics/StatisticsDialog").then((m) => m.StatisticsDialog)),
  CelebrationBanner: lazySlot(() =>
    import("../habits/achievements/CelebrationBanner").then((m) => m.CelebrationBanner),
  ),
  watchAchievements,
  reminders: remindersSlot,
  announcePhaseEnd(title, text) {
    playChime();
    void showSystemNotification(title, text);
  },
  tray: traySlot,
  FocusTimer: lazySlot(() => import("../habits/timer/FocusTimer").then((m) => m.FocusTimer)),
  words: wordsSlot,
  AddWordDialog: lazySlot(() => import("../habits/words/AddWordDialog").then((m) => m.AddWordDialog)),
  WordBookDialog: lazySlot(() => import("../habits/words/WordBookDialog").then((m) => m.WordBookDialog)),
  designs: designsSlot,
  DesignerDialog: lazySlot(() => import("../designer/DesignerDialog").then((m) => m.DesignerDialog)),
  DesignsDialog: lazySlot(() => import("../designer/DesignsDialog").then((m) => m.DesignsDialog)),
  DesignAddedDialog: lazySlot(() => import("../designer/DesignAddedDialog").then((m) => m.DesignAddedDialog)),
  SelectionMenu: lazySlot(() => import("../reader/selection/SelectionMenu").then((m) => m.SelectionMenu)),
  NoteDialog: lazySlot(() => import("../reader/notes/NoteDialog").then((m) => m.NoteDialog)),
  AboutDialog: lazySlot(() => import("./about/AboutDialog").then((m) => m.AboutDialog)),
  SettingsDialog: lazySlot(() => import("./settings/SettingsDialog").then((m) => m.SettingsDialog)),
  runBackup: async () => (await import("./backup")).runBackup(),
  runRestore: async (file) => (await import("./backup")).runRestore(file),
  restoreFromHostDialog: async (chosen) => (await import("./backup")).restoreFromHostDialog(chosen),
  UpdatePrompt: lazySlot(() => import("./updates/UpdatePrompt").then((m) => m.UpdatePrompt)),
  snapshots: {
    render: async (pdf, page, rect, dpi) => (await import("../reader/snapshots")).snapshotsSlot.render(pdf, page, rect, dpi),
  },
  shortcuts: shortcutsSlot,
  SnapshotPreview: lazySlot(() => import("../reader/snapshots/SnapshotPreview").then((m) => m.SnapshotPreview)),
};

// The covers the list opened with last time are asked for before the records: in by the list's
// first paint, where they came only after it.
preloadRememberedCovers();
startShell(slots);
