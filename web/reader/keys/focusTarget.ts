// What holds the keyboard focus, as the shortcuts see it: a place where the user types (a text
// field, a text area, a choice list, editable content), a control that a Space presses (a button,
// a link, a check box and the like), or neither.
import type { FocusTarget } from "./shortcutTable";

// Inputs that take no typed text; a Space presses or toggles them.
const pressedInputTypes = new Set(["button", "submit", "reset", "checkbox", "radio", "image", "file", "color", "range"]);
const editable = "[contenteditable=''], [contenteditable='true'], [contenteditable='plaintext-only']";
const controlRoles = new Set(["button", "link", "checkbox", "radio", "switch", "tab", "menuitem", "menuitemcheckbox", "menuitemradio", "option"]);

export function focusTarget(target: EventTarget | null): FocusTarget {
  if (!(target instanceof Element)) return "other";
  // Editable content by its attribute too, for engines that do not report it as a property.
  if ((target instanceof HTMLElement && target.isContentEditable) || target.closest(editable)) return "typing";
  const tag = target.tagName.toLowerCase();
  if (tag === "textarea" || tag === "select") return "typing";
  if (tag === "input") return pressedInputTypes.has((target as HTMLInputElement).type) ? "control" : "typing";
  if (tag === "button" || tag === "summary" || (tag === "a" && target.hasAttribute("href"))) return "control";
  const role = target.getAttribute("role");
  if (role && controlRoles.has(role)) return "control";
  return "other";
}
