// Which element took the focus from a pointer press. A button or link clicked with the mouse keeps
// the focus, but the reader did not choose it for the keyboard: Space still pages the book there.
// A control reached with the keyboard (Tab) is the keyboard's, and Space presses it.

export interface PointerFocus {
  /** Whether the element holds the focus because a pointer pressed it. */
  isPointerFocused(element: Element): boolean;
  stop(): void;
}

export function trackPointerFocus(target: Window = window): PointerFocus {
  let pressing = false;
  let pointerFocused: Element | null = null;
  const onPointerDown = () => {
    pressing = true;
  };
  const onKeyDown = () => {
    pressing = false;
  };
  const onFocusIn = (event: FocusEvent) => {
    pointerFocused = pressing && event.target instanceof Element ? event.target : null;
  };
  // Capture: the press and the focus are seen before any handler can stop them.
  target.addEventListener("pointerdown", onPointerDown, true);
  target.addEventListener("mousedown", onPointerDown, true);
  target.addEventListener("keydown", onKeyDown, true);
  target.addEventListener("focusin", onFocusIn, true);
  return {
    isPointerFocused: (element) => element === pointerFocused,
    stop() {
      target.removeEventListener("pointerdown", onPointerDown, true);
      target.removeEventListener("mousedown", onPointerDown, true);
      target.removeEventListener("keydown", onKeyDown, true);
      target.removeEventListener("focusin", onFocusIn, true);
    },
  };
}
