// Mounts the shell's modal dialog, dismissible or not, and counts its close requests; the dialog
// stays mounted whatever it is asked, so a test sees what the browser does with it on its own.
import { createRoot } from "react-dom/client";
import "../../core/theme/styles/index.css";
import { translator } from "../../core/i18n/i18n";
import { focusFirst, Modal } from "../../core/shell/Modal";

declare global {
  interface Window {
    closeRequests: number;
    mountModal(dismissible: boolean): Promise<void>;
    mountNamedFocus(): Promise<void>;
  }
}

const root = createRoot(document.getElementById("root")!);
window.closeRequests = 0;

window.mountModal = async (dismissible) => {
  await translator.changeLanguage("en");
  root.render(
    <Modal title="Question" dismissible={dismissible} onClose={() => (window.closeRequests += 1)}>
      <div className="form-content">
        <input aria-label="Answer" />
      </div>
    </Modal>,
  );
  await new Promise((resolve) => requestAnimationFrame(resolve));
};

// A dialog whose named control is not its first one, as the design-added dialog's "Yes, open it".
window.mountNamedFocus = async () => {
  await translator.changeLanguage("en");
  root.render(
    <Modal title="Open it?" onClose={() => (window.closeRequests += 1)}>
      <div className="modal-footer">
        <button type="button">Later</button>
        <button type="button" {...focusFirst} onClick={() => (document.body.dataset.opened = "true")}>
          Yes
        </button>
      </div>
    </Modal>,
  );
  await new Promise((resolve) => requestAnimationFrame(resolve));
};

document.body.dataset.ready = "true";
