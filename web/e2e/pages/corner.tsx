// The shell with the real reminder slot and style sheet, a stand-in update notice of the card's size
// and a stand-in reader whose button enters focus mode: the floating parts of the corner together.
import { createRoot } from "react-dom/client";
import "../../core/theme/styles/index.css";
import { translator } from "../../core/i18n/i18n";
import { defaultPreferences, makeBook } from "../../core/records";
import { App } from "../../core/shell/App";
import type { ReaderViewProps, ShellSlots } from "../../core/shell/slots";
import { useAppStore } from "../../core/store";
import { remindersSlot } from "../../habits/reminders";

declare global {
  interface Window {
    mountShell(language: "en" | "ug"): Promise<void>;
  }
}

function UpdateNotice() {
  return (
    <div className="update-notice" role="status" aria-label="A new version is ready">
      <strong>A new version is ready</strong>
      <p>Version 9.9.9 is available.</p>
      <button type="button">Later</button>
    </div>
  );
}

function Reader({ onFocus }: ReaderViewProps) {
  return (
    <div className="reader-shell">
      <button type="button" onClick={onFocus}>
        Focus mode
      </button>
    </div>
  );
}

const book = makeBook({ title: "Kitab", hash: "a".repeat(64), size: 1, pageCount: 3, format: "txt" });
const slots: ShellSlots = {
  reminders: remindersSlot,
  UpdatePrompt: UpdateNotice,
  ReaderView: Reader,
  import: {
    acceptedFileTypes: ".txt",
    importFiles: async () => {},
    importSample: async () => {},
    openActiveBook: ({ book, loaded }) => loaded({ bookId: book.id, textPages: ["<p>page</p>"] }),
  },
};

window.mountShell = async (language) => {
  await translator.changeLanguage(language);
  useAppStore.setState({
    ready: true,
    initialize: async () => {},
    books: [book],
    activeId: book.id,
    preferences: { ...defaultPreferences, language, reminder: { enabled: true, time: "00:00", days: [0, 1, 2, 3, 4, 5, 6], quote: true } },
  });
  // A reminder over an open book in a focused window is taken as read; this one is a test's.
  Object.defineProperty(document, "hasFocus", { value: () => false });
  createRoot(document.getElementById("root")!).render(<App slots={slots} />);
};

document.body.dataset.ready = "true";
