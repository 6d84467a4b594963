// Entry of the web interface: mounts the root component.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./i18n/i18n";
import "./theme/styles/index.css";

function App() {
  return <main>Varek Lumo</main>;
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
