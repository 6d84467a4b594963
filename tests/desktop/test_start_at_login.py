# Start at login: the page's switch writes an autostart entry that starts the running program (its
# absolute path, also one with a space) with --minimized, reads it back (an entry hidden by the
# user is off) and removes it; a start from that entry with the tray on shows only the tray icon.
import os
import shutil

import fixtures
from test_tray import TrayCase
from tray_desktop import own_windows, set_preferences, visibility, wait_for_store

MODULES = {"autostart": "desktop/tray/autostart.ts"}

# Runs one call of the page's start-at-login module; its value or error text comes back.
CALL = """
  const [name, args, done] = arguments;
  window.__pageModules.autostart[name](...args).then(
    (value) => done({ ok: value === undefined ? null : value }),
    (error) => done({ error: String(error && error.message !== undefined ? error.message : error) }));
"""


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
    def autostart(self, session, name, *args):
        if not session.run("arguments[0](!!(window.__pageModules && window.__pageModules.autostart))"):
            session.run(fixtures.page_modules_script(**MODULES) + "\n;arguments[arguments.length - 1](true);")
        return session.run(CALL, name, list(args))

    def test_the_entry_starts_the_running_program_minimized_with_only_the_tray_icon(self):
        entry = self.desktop.folders.autostart_entry
        self.addCleanup(lambda: os.path.exists(entry) and os.remove(entry))
        program = os.path.realpath(fixtures.BINARY)
        session = self.start(binary=program)
        self.assertEqual(self.autostart(session, "isAutostartEnabled"), {"ok": False})
        self.assertEqual(self.autostart(session, "setAutostart", True), {"ok": None})
        self.assertEqual(self.tray.ask("desktop_entry", path=entry),
                         {"argv": [program, "--minimized"], "hidden": False, "name": "Varek Lumo", "type": "Application"})
        self.assertEqual(self.autostart(session, "isAutostartEnabled"), {"ok": True})
        self.assertEqual(self.autostart(session, "setAutostart", False), {"ok": None})
        self.assertFalse(os.path.exists(entry))
        self.assertEqual(self.autostart(session, "isAutostartEnabled"), {"ok": False})
        session.close()

        # Switched on from a program whose path holds a space, with the tray on.
        spaced = linked_program(self.desktop.folders.root)
        session = self.start(binary=spaced)
        set_preferences(session, language="en", tray=True)
        self.tray.wait_for_items(1)
        self.assertEqual(self.autostart(session, "setAutostart", True), {"ok": None})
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
        self.assertEqual(self.autostart(session, "isAutostartEnabled"), {"ok": False})
        self.assertEqual(self.autostart(session, "setAutostart", True), {"ok": None})
        self.assertEqual(self.autostart(session, "isAutostartEnabled"), {"ok": True})
        self.assertEqual(self.autostart(session, "setAutostart", False), {"ok": None})
        self.assertFalse(os.path.exists(entry))
