// Start-up of the web interface once the translator and the store exist: the store learns how to
// switch the language and begins reading the library, then the root component is rendered in
// strict mode on "root".
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { translator } from "../i18n/i18n";
import { setLanguageSwitcher } from "../store";
import { App, startLoading } from "./App";
import type { ShellSlots } from "./slots";
import "../theme/styles/index.css";
import "./shell.css";

export function startShell(slots: ShellSlots, rootElement: HTMLElement | null = document.getElementById("root")): void {
  if (!rootElement) throw new Error('The entry page has no element "root"');
  setLanguageSwitcher((language) => translator.changeLanguage(language));
  // The reads go out before React's first render, which takes a good part of the start.
  const start = startLoading(slots);
  createRoot(rootElement).render(
    <StrictMode>
      <App slots={slots} start={start} />
    </StrictMode>,
  );
}
