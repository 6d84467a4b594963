# Lists what the accessibility tree shows of one process's windows, as JSON lines: role, name,
# window title and screen box of every named element on the screen; with --heard, every showing
# element, with what a screen reader says of it too (text, description, states, attributes, the
# text's direction and language, child count and depth). Other programs are not asked anything
# (one that is ending could hold each question for the bus's time-out). Runs under Debian's own
# interpreter, where PyGObject and the AT-SPI bindings are installed:
#   /usr/bin/python3 atspi_tree.py PID [WINDOW-TITLE] [--heard]
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def text_of(node):
    """The node's text and its default text attributes; ("", {}) without a Text interface."""
    if "Text" not in node.get_interfaces():
        return "", {}
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node)), Atspi.Text.get_default_attributes(node) or {}


def heard(node, entry, depth):
    text, attributes = text_of(node)
    entry.update({
        "text": text, "description": node.get_description() or "",
        "states": sorted(state.value_nick for state in node.get_state_set().get_states()),
        "attributes": dict(node.get_attributes() or {}),
        "direction": attributes.get("direction", ""), "language": attributes.get("language", ""),
        "children": node.get_child_count(), "depth": depth,
    })


def walk(node, window, out, full, depth=0):
    if depth > 60:
        return
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is None:
            continue
        name = child.get_name()
        if (name or full) and child.get_state_set().contains(Atspi.StateType.SHOWING):
            box = child.get_extents(Atspi.CoordType.SCREEN)
            entry = {"role": child.get_role_name(), "name": name, "window": window,
                     "x": box.x, "y": box.y, "width": box.width, "height": box.height}
            if full:
                heard(child, entry, depth)
            out.append(entry)
        walk(child, window, out, full, depth + 1)


def main():
    full = "--heard" in sys.argv
    args = [arg for arg in sys.argv[1:] if arg != "--heard"]
    pid = int(args[0])
    only = args[1] if len(args) > 1 else None
    desktop = Atspi.get_desktop(0)
    out = []
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is None or app.get_process_id() != pid:
            continue
        for w in range(app.get_child_count()):
            window = app.get_child_at_index(w)
            if window is None or (only and window.get_name() != only):
                continue
            walk(window, window.get_name(), out, full)
    for node in out:
        print(json.dumps(node, ensure_ascii=False))


main()
