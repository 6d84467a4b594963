// The entry script: runs the start-up steps in their order and hands the shell the parts of the
// interface that exist. Each later panel, dialog or pipeline is added to `slots` here.
import "../core/i18n/i18n"; // the three tables and the translator, in Uyghur
import "../core/store"; // AppStore with its defaults
import "../library/pdf/engine"; // the PDF engine's worker source
import { startShell } from "../core/shell/start";
import type { ShellSlots } from "../core/shell/slots";
import { CelebrationBanner } from "../habits/achievements/CelebrationBanner";
import { watchAchievements } from "../habits/achievements/watchAchievements";
import { playChime } from "../habits/chime";
import { habitsSlot } from "../habits/habitsSlot";
import { showSystemNotification } from "../habits/notifications";
import { remindersSlot } from "../habits/reminders";
import { StatisticsDialog } from "../habits/statistics/StatisticsDialog";
import { FocusTimer } from "../habits/timer/FocusTimer";
import { AddWordDialog } from "../habits/words/AddWordDialog";
import { WordBookDialog } from "../habits/words/WordBookDialog";
import { wordsSlot } from "../habits/words/wordsSlot";
import { AddShelfDialog } from "../library/AddShelfDialog";
import { EditBookDialog } from "../library/EditBookDialog";
import { importSlot } from "../library/import";
import { LibraryPanel } from "../library/LibraryPanel";
import { PasswordDialog } from "../library/PasswordDialog";
import { RemoveBookDialog } from "../library/RemoveBookDialog";
import { NoteDialog } from "../reader/notes/NoteDialog";
import { SelectionMenu } from "../reader/selection/SelectionMenu";
import { SnapshotPreview, snapshotsSlot } from "../reader/snapshots";
import { shortcutsSlot } from "../reader/keys/shortcutKeys";
import { ShellReaderView } from "./readerSlot";
import { DesignAddedDialog, DesignerDialog, DesignsDialog, designsSlot } from "../designer";
import { AboutDialog } from "./about/AboutDialog";
import { runBackup, runRestore } from "./backup";
import { SettingsDialog } from "./settings/SettingsDialog";
import { UpdatePrompt } from "./updates/UpdatePrompt";
import { traySlot } from "./tray/traySlot";

const slots: ShellSlots = {
  import: importSlot,
  PasswordDialog,
  LibraryPanel,
  EditBookDialog,
  AddShelfDialog,
  RemoveBookDialog,
  ReaderView: ShellReaderView,
  habits: habitsSlot,
  StatisticsDialog,
  CelebrationBanner,
  watchAchievements,
  reminders: remindersSlot,
  announcePhaseEnd(title, text) {
    playChime();
    void showSystemNotification(title, text);
  },
  tray: traySlot,
  FocusTimer,
  words: wordsSlot,
  AddWordDialog,
  WordBookDialog,
  designs: designsSlot,
  DesignerDialog,
  DesignsDialog,
  DesignAddedDialog,
  SelectionMenu,
  NoteDialog,
  AboutDialog,
  SettingsDialog,
  runBackup: () => runBackup(),
  runRestore: (file) => runRestore(file),
  UpdatePrompt,
  snapshots: snapshotsSlot,
  shortcuts: shortcutsSlot,
  SnapshotPreview,
};

startShell(slots);
