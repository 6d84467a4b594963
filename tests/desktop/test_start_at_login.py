# Start at login: the page's switch writes an autostart entry that starts the running program (its
# absolute path, also one with a space) with --minimized, reads it back (an entry hidden by the
# user is off) and removes it; a start from that entry with the tray on shows only the tray icon,
# and a minimized start with no tray on the desktop shows the window once the library is loaded.
import os

import fixtures
from test_tray import TrayCase
from tray_desktop import own_windows, preferences, visibility, wait_for_store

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
        import shutil
        shutil.copy2(os.path.realpath(fixtures.BINARY), target)
    return target


class StartAtLogin(TrayCase):
    def autostart(self, session, name, *args):
        if not session.run("arguments[0](!!(window.__pageModules && window.__pageModules.autostart))"):
            session.run(fixtures.page_modules_script(**MODULES) + "\n;arguments[arguments.length - 1](true);")
        return session.run(CALL, name, list(args))

    def test_enable_writes_the_running_program_and_disable_removes_it(self):
        entry = self.desktop.folders.autostart_entry
        for program in (os.path.realpath(fixtures.BINARY), linked_program(self.desktop.folders.root)):
            with self.subTest(program=program):
                session = self.desktop.start(binary=program)
                try:
                    self.assertEqual(self.autostart(session, "isAutostartEnabled"), {"ok": False})
                    self.assertEqual(self.autostart(session, "setAutostart", True), {"ok": None})
                    read = self.tray.ask("desktop_entry", path=entry)
                    self.assertEqual(read, {"argv": [program, "--minimized"], "hidden": False, "name": "Varek Lumo",
                                            "type": "Application"})
                    self.assertEqual(self.autostart(session, "isAutostartEnabled"), {"ok": True})

                    # Hidden by the user's desktop settings: off, until switched on again.
                    with open(entry, "a") as f:
                        f.write("Hidden=true\n")
                    self.assertEqual(self.autostart(session, "isAutostartEnabled"), {"ok": False})
                    self.assertEqual(self.autostart(session, "setAutostart", True), {"ok": None})
                    self.assertEqual(self.autostart(session, "isAutostartEnabled"), {"ok": True})

                    self.assertEqual(self.autostart(session, "setAutostart", False), {"ok": None})
                    self.assertFalse(os.path.exists(entry))
                    self.assertEqual(self.autostart(session, "isAutostartEnabled"), {"ok": False})
                finally:
                    session.close()

    def test_a_start_at_login_with_the_tray_on_shows_only_the_tray_icon(self):
        self.desktop.seed_preferences(preferences(tray=True))
        self.tray.wait_for_items(0)
        session = self.start(binary=linked_program(os.path.join(self.desktop.folders.root, "login")))
        self.assertEqual(self.autostart(session, "setAutostart", True), {"ok": None})
        self.addCleanup(lambda: os.path.exists(self.desktop.folders.autostart_entry) and
                        os.remove(self.desktop.folders.autostart_entry))
        argv = self.tray.ask("desktop_entry", path=self.desktop.folders.autostart_entry)["argv"]
        session.close()
        self.tray.wait_for_items(0)

        # What the desktop starts at login.
        session = self.start(argv[1:], binary=argv[0])
        [entry] = self.tray.wait_for_items(1)
        wait_for_store(session)
        self.assertEqual(visibility(session), "hidden")
        self.assertEqual(own_windows(self.desktop.folders.data), [], "no window on the screen")
        self.tray.ask("choose", entry=entry, label="Open")
        self.wait_for_visibility(session, "visible")


class MinimizedWithoutATray(TrayCase):
    with_tray = False

    def test_a_minimized_start_shows_the_window_once_the_library_is_loaded(self):
        self.desktop.seed_preferences(preferences(tray=True))
        session = self.start(["--minimized"])
        wait_for_store(session)
        self.wait_for_visibility(session, "visible")
        self.assertTrue(own_windows(self.desktop.folders.data))
