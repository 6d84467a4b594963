// The small floating toolbar over a text selection: save as a note, copy, add to a design, put
// into the word book. Its buttons keep the focus and the selection where they are; a press
// outside, Escape or a resize of the window closes it.
import "./selection.css";
import { useEffect, useLayoutEffect, useRef, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Copy, Highlighter, Languages, Palette } from "lucide-react";
import type { TextKey } from "../../core/i18n/i18n";
import type { SelectionAction, SelectionMenuProps } from "../../core/shell/slots";
import { initialMenuPlace, placeSelectionMenu } from "./menuPlacement";

const buttons: Record<SelectionAction, { label: TextKey; icon: ReactNode }> = {
  save: { label: "selectionSave", icon: <Highlighter size={16} aria-hidden="true" /> },
  copy: { label: "selectionCopy", icon: <Copy size={16} aria-hidden="true" /> },
  design: { label: "selectionDesign", icon: <Palette size={16} aria-hidden="true" /> },
  word: { label: "selectionWord", icon: <Languages size={16} aria-hidden="true" /> },
};

export function SelectionMenu({ x, top, bottom, actions, onAction, onClose }: SelectionMenuProps) {
  const { t } = useTranslation();
  const ref = useRef<HTMLDivElement>(null);
  const first = initialMenuPlace({ x, top, bottom });

  // Moved to its place once laid out, before the screen is painted.
  useLayoutEffect(() => {
    const menu = ref.current;
    if (!menu) return;
    const place = placeSelectionMenu(
      { x, top, bottom },
      { width: menu.offsetWidth, height: menu.offsetHeight },
      { width: window.innerWidth, height: window.innerHeight },
    );
    menu.style.left = `${place.left}px`;
    menu.style.top = `${place.top}px`;
  }, [x, top, bottom, actions]);

  const close = useRef(onClose);
  useLayoutEffect(() => {
    close.current = onClose;
  });
  useEffect(() => {
    const onPress = (event: MouseEvent) => {
      if (!ref.current?.contains(event.target as Node)) close.current();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") close.current();
    };
    const onResize = () => close.current();
    document.addEventListener("mousedown", onPress, true);
    window.addEventListener("keydown", onKey);
    window.addEventListener("resize", onResize);
    return () => {
      document.removeEventListener("mousedown", onPress, true);
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("resize", onResize);
    };
  }, []);

  return (
    <div ref={ref} className="selection-menu" role="toolbar" aria-label={t("selectionMenu")} style={{ left: first.left, top: first.top }}>
      {actions.map((action) => (
        <button
          key={action}
          type="button"
          className="selection-action"
          data-action={action}
          // A press must not move the focus or clear the document's selection.
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => onAction(action)}
        >
          {buttons[action].icon}
          <span>{t(buttons[action].label)}</span>
        </button>
      ))}
    </div>
  );
}
