// Entry of the web interface: mounts the root component.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";

function App() {
  return <main>Varek Lumo</main>;
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
