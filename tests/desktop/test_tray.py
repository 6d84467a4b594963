# The tray icon on a private session bus with a stand-in tray of the test's own: one item that
# registers with its tooltip, icon and menu (in the interface language); closing the window with
# the tray on hides it, and Open or a left click bring it back; Quit flushes and ends the program;
# a write that fails keeps the window open with the storage error, and with the tray off closing
# ends the program after the flush; with no tray on the desktop closing ends it too.
import json
import os
import sqlite3
import unittest

import fixtures
from tray_desktop import (Desktop, autostart_call, own_windows, process_alive, request_close, set_preferences,
                          store_call, visibility, wait_for_store, wait_for_visibility, wait_until)

HERE = os.path.dirname(os.path.abspath(__file__))
ICONS = os.path.join(os.path.dirname(os.path.dirname(HERE)), "web", "public", "icons")
STORAGE_ERROR = "Could not save your data. Check available storage and try again."


def read(path):
    with open(path, "rb") as f:
        return f.read()


class TrayCase(unittest.TestCase):
    with_tray = True

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop(with_tray=cls.with_tray)
        cls.tray = cls.desktop.tray

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def start(self, args=(), binary=None):
        session = self.desktop.start(args, binary)
        self.addCleanup(session.close)
        return session

    def own_window(self):
        windows = wait_until(lambda: own_windows(self.desktop.folders.data))
        self.assertTrue(windows, "the program's window is on the screen")
        return windows[0]

    def wait_for_visibility(self, session, state):
        self.assertEqual(wait_for_visibility(session, state), state, f"the window is {state}")

    def stats_seconds(self):
        db = sqlite3.connect(f"file:{self.desktop.app_db()}?mode=ro", uri=True)
        try:
            rows = db.execute("SELECT value FROM settings WHERE key = 'stats'").fetchall()
        finally:
            db.close()
        return sum(day["seconds"] for day in json.loads(rows[0][0]).values()) if rows else 0


class TrayIcon(TrayCase):
    """One program instance for all three tests, the tray on, in English; the last one ends it."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.session = cls.desktop.start()
        set_preferences(cls.session, language="en", tray=True)

    @classmethod
    def tearDownClass(cls):
        cls.session.close()
        super().tearDownClass()

    def test_autostart_entry_names_this_program(self):
        entry = self.desktop.folders.autostart_entry
        program = os.path.realpath(fixtures.BINARY)
        self.assertEqual(autostart_call(self.session, "isAutostartEnabled"), {"ok": False})
        self.assertEqual(autostart_call(self.session, "setAutostart", True), {"ok": None})
        self.assertEqual(self.tray.ask("desktop_entry", path=entry),
                         {"argv": [program, "--minimized"], "hidden": False, "name": "Varek Lumo", "type": "Application"})
        self.assertEqual(autostart_call(self.session, "isAutostartEnabled"), {"ok": True})
        self.assertEqual(autostart_call(self.session, "setAutostart", False), {"ok": None})
        self.assertFalse(os.path.exists(entry))
        self.assertEqual(autostart_call(self.session, "isAutostartEnabled"), {"ok": False})

    def test_icon_with_its_tooltip_and_menu_in_the_interface_language(self):
        session = self.session
        [entry] = self.tray.wait_for_items(1)
        registrations = self.tray.ask("registrations")
        ask = lambda name: self.tray.ask("property", entry=entry, name=name)  # noqa: E731
        self.assertEqual(ask("ToolTip")["title"], "Varek Desk")
        self.assertEqual(self.tray.ask("menu", entry=entry), {"direction": "ltr", "labels": ["Open", "Quit"]})
        self.assertEqual((ask("Id"), ask("Title"), ask("Status")), ("varek-tray", "Varek Lumo", "Active"))
        self.assertFalse(ask("ItemIsMenu"), "a left click opens the window, not the menu")
        pid = self.tray.ask("pid", entry=entry)
        self.assertEqual(own_windows(self.desktop.folders.data)[0][1], pid, "the item is this program's")

        # The packed icons, written to the cache, by name in the icon folder and as pixels.
        folder, name = ask("IconThemePath"), ask("IconName")
        self.assertTrue(folder.startswith(self.desktop.folders.cache), folder)
        for size in ("32x32", "128x128"):
            self.assertEqual(read(os.path.join(folder, "hicolor", size, "apps", name + ".png")),
                             read(os.path.join(ICONS, size + ".png")))
        self.assertEqual(ask("IconPixmap"), [[32, 32, 32 * 32 * 4], [128, 128, 128 * 128 * 4]])

        # A language change: the same item, with the menu and tooltip in Uyghur.
        set_preferences(session, language="ug")
        uyghur = {"direction": "rtl", "labels": ["ئېچىش", "چېكىنىش"]}
        self.assertTrue(wait_until(lambda: self.tray.ask("menu", entry=entry) == uyghur),
                        self.tray.ask("menu", entry=entry))
        self.assertEqual(ask("ToolTip")["title"], "Varek Lumo")
        self.assertEqual(self.tray.items(), [entry])
        self.assertEqual(self.tray.ask("registrations"), registrations, "no second icon was made")

        # A panel that restarts forgets its icons: the icon registers again with the new one.
        self.desktop.bus.stop_tray()
        type(self).tray = self.desktop.tray = self.desktop.bus.start_tray()
        self.assertEqual(self.tray.wait_for_items(1), [entry])

        # Off takes the icon away and shows the window; on again puts one icon back.
        set_preferences(session, tray=False)
        self.tray.wait_for_items(0)
        self.wait_for_visibility(session, "visible")
        set_preferences(session, language="en", tray=True)
        self.assertEqual(len(self.tray.wait_for_items(1)), 1)

    def test_the_window_hides_comes_back_and_quit_ends_the_program(self):
        session = self.session
        [entry] = self.tray.wait_for_items(1)
        for bring_back in (lambda: self.tray.ask("choose", entry=entry, label="Open"),
                           lambda: self.tray.ask("activate", entry=entry)):
            window, pid = self.own_window()
            request_close(window)
            self.wait_for_visibility(session, "hidden")
            self.assertTrue(process_alive(pid))
            self.assertEqual(self.tray.items(), [entry])
            bring_back()
            self.wait_for_visibility(session, "visible")

        # Quit: the change just made is saved, and the program ends.
        [entry] = self.tray.items()
        pid = self.tray.ask("pid", entry=entry)
        before = self.stats_seconds()
        store_call(session, "store.getState().tick(5); done(true);")
        self.tray.ask("choose", entry=entry, label="Quit")
        self.assertTrue(wait_until(lambda: not process_alive(pid)), "the program ended")
        self.assertEqual(self.stats_seconds(), before + 5)
        self.tray.wait_for_items(0)


class FailedWriteAndTrayOff(TrayCase):
    def test_a_failed_write_keeps_the_window_open_and_with_the_tray_off_closing_ends(self):
        session = self.start()
        set_preferences(session, language="en", tray=True)
        self.tray.wait_for_items(1)
        window, pid = self.own_window()
        # Another program holds the database's write lock: every write fails once its wait for the
        # lock runs out. A real failure of SQLite's, for root as for anyone.
        lock = sqlite3.connect(self.desktop.app_db(), timeout=30, isolation_level=None)
        try:
            lock.execute("BEGIN EXCLUSIVE")
            store_call(session, "store.getState().tick(5); done(true);")
            request_close(window)
            toast = wait_until(lambda: session.run(
                "const t = document.querySelector('.toast.error'); arguments[0](t && t.innerText)"), timeout=40)
            self.assertIn(STORAGE_ERROR, toast or "")
            self.assertEqual(visibility(session), "visible")
            self.assertEqual(own_windows(self.desktop.folders.data), [(window, pid)])
        finally:
            lock.execute("ROLLBACK")
            lock.close()

        # With the database free again and the tray off, closing saves and ends the program.
        set_preferences(session, tray=False)
        self.tray.wait_for_items(0)
        store_call(session, "store.getState().tick(5); done(true);")
        request_close(window)
        self.assertTrue(wait_until(lambda: not process_alive(pid), timeout=40), "the program ended")
        self.assertEqual(self.stats_seconds(), 10)


class NoTrayOnTheDesktop(TrayCase):
    with_tray = False

    def test_the_tray_cannot_be_switched_on_and_closing_ends_the_program(self):
        session = self.start()
        set_preferences(session, language="en", tray=True)
        answer = session.invoke("plugin:tray|new", {"options": {"id": "varek-tray", "tooltip": "Varek Desk"}})
        self.assertEqual(answer, {"error": "No tray is available on this desktop: "
                                           "there is no StatusNotifierWatcher on the session bus"})
        window, pid = self.own_window()
        store_call(session, "store.getState().tick(5); done(true);")
        request_close(window)
        self.assertTrue(wait_until(lambda: not process_alive(pid)), "the program ended")
        self.assertEqual(self.stats_seconds(), 5)
        session.close()

        # A start with --minimized (as at login) shows the window once the library has loaded,
        # since no tray icon could bring it back.
        session = self.start(["--minimized"])
        wait_for_store(session)
        self.wait_for_visibility(session, "visible")
        self.assertTrue(own_windows(self.desktop.folders.data))


if __name__ == "__main__":
    unittest.main()
