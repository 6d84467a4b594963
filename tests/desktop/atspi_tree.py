# Lists what the accessibility tree shows of one process's windows, as JSON lines: role, name,
# window title and screen box of every named element on the screen. Other programs are not asked
# anything (one that is ending could hold each question for the bus's time-out). Runs under
# Debian's own interpreter, where PyGObject and the AT-SPI bindings are installed:
#   /usr/bin/python3 atspi_tree.py PID [WINDOW-TITLE]
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def walk(node, window, out, depth=0):
    if depth > 60:
        return
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is None:
            continue
        name = child.get_name()
        if name and child.get_state_set().contains(Atspi.StateType.SHOWING):
            box = child.get_extents(Atspi.CoordType.SCREEN)
            out.append({"role": child.get_role_name(), "name": name, "window": window,
                        "x": box.x, "y": box.y, "width": box.width, "height": box.height})
        walk(child, window, out, depth + 1)


def main():
    pid = int(sys.argv[1])
    only = sys.argv[2] if len(sys.argv) > 2 else None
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
            walk(window, window.get_name(), out)
    for node in out:
        print(json.dumps(node, ensure_ascii=False))


main()
