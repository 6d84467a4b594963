# Start at login from a program whose path holds a space: the page's switch writes an entry that
# starts it with --minimized, and a start from that entry with the tray on shows only the tray
# icon; an entry hidden by the user reads as off; switching off removes it. (The plain path is in
# test_tray's TrayIcon.)
import os
import shutil

import fixtures
from test_tray import TrayCase
from tray_desktop import autostart_call, own_windows, set_preferences, visibility, wait_for_store


def linked_program(folder):
    """The program under a path with a space in it: a hard link, or a copy across file systems."""
    target = os.path.join(folder, "Varek Reader", "varek-reader")
    os.makedirs(os.path.dirname(target))
    try:
        os.link(os.path.realpath(fixtures.BINARY), target)
    except OSError:
        shutil.copy2(os.path.realpath(fixtures.BINARY), target)
    return target


class StartAtLogin(TrayCase):
    def test_the_entry_starts_the_running_program_minimized_with_only_the_tray_icon(self):
        entry = self.desktop.folders.autostart_entry
        self.addCleanup(lambda: os.path.exists(entry) and os.remove(entry))

        # Switched on from a program whose path holds a space, with the tray on.
        spaced = linked_program(self.desktop.folders.root)
        session = self.start(binary=spaced)
        set_preferences(session, language="en", tray=True)
        self.tray.wait_for_items(1)
        self.assertEqual(autostart_call(session, "setAutostart", True), {"ok": None})
        argv = self.tray.ask("desktop_entry", path=entry)["argv"]
        self.assertEqual(argv, [spaced, "--minimized"])
        session.close()
        self.tray.wait_for_items(0)

        # What the desktop starts at login: only the tray icon shows.
        session = self.start(argv[1:], binary=argv[0])
        [item] = self.tray.wait_for_items(1)
        wait_for_store(session)
        self.assertEqual(visibility(session), "hidden")
        self.assertEqual(own_windows(self.desktop.folders.data), [], "no window on the screen")
        self.tray.ask("choose", entry=item, label="Open")
        self.wait_for_visibility(session, "visible")

        # Hidden by the user's desktop settings: off, until switched on again.
        with open(entry, "a") as f:
            f.write("Hidden=true\n")
        self.assertEqual(autostart_call(session, "isAutostartEnabled"), {"ok": False})
        self.assertEqual(autostart_call(session, "setAutostart", True), {"ok": None})
        self.assertEqual(autostart_call(session, "isAutostartEnabled"), {"ok": True})
        self.assertEqual(autostart_call(session, "setAutostart", False), {"ok": None})
        self.assertFalse(os.path.exists(entry))
