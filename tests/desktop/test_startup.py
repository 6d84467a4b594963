# Start-up: the data folder and app.db, the window shown unless "--minimized" is given exactly, and
# fatal set-up failures ending the process with exit code 101 and the file left as it was.
import os
import shutil
import subprocess
import tempfile
import unittest

import fixtures
import tray_desktop
import x11


class FirstStart(fixtures.HostTestCase):
    def test_creates_the_data_folder_and_app_db(self):
        folder = os.path.join(self.data_home, "org.varek.reader")
        self.assertTrue(os.path.isdir(folder))
        self.assertTrue(os.path.isfile(os.path.join(folder, "app.db")))

    def test_window_is_shown_without_the_flag(self):
        state = self.session.run("arguments[0](document.visibilityState)")
        self.assertEqual(state, "visible")

    def test_window_class_is_the_desktop_entry_name(self):
        # Panels match the window to org.varek.reader.desktop (its StartupWMClass) by this class.
        [(pid, _)] = self.session.programs
        windows = x11.shown_windows("Varek Lumo", pid)
        self.assertTrue(windows)
        for window in windows:
            self.assertEqual(x11.window_class(window), ["org.varek.reader", "org.varek.reader"])


class MinimizedArgument(unittest.TestCase):
    def test_only_the_exact_flag_keeps_the_window_hidden(self):
        # With the tray on and a tray on the desktop, where the flag's hidden start lasts: once the
        # tray icon is in place the window is still hidden. Otherwise the window shows.
        cases = [
            (["--minimized"], "hidden"),
            (["--other", "--minimized"], "hidden"),
            (["--Minimized"], "visible"),
            (["-minimized"], "visible"),
            (["--minimized=1"], "visible"),
        ]
        desktop = tray_desktop.Desktop()
        try:
            desktop.seed_preferences(tray_desktop.preferences(tray=True))
            for args, expected in cases:
                with self.subTest(args=args):
                    desktop.tray.wait_for_items(0)
                    session = desktop.start(args)
                    try:
                        desktop.tray.wait_for_items(1)
                        tray_desktop.wait_until(lambda: tray_desktop.visibility(session) == expected, 10)
                        self.assertEqual(tray_desktop.visibility(session), expected)
                    finally:
                        session.close()
        finally:
            desktop.close()


class FatalSetupFailures(unittest.TestCase):
    def start(self, data_home):
        env = dict(os.environ, XDG_DATA_HOME=data_home)
        return subprocess.run([fixtures.BINARY], env=env, capture_output=True, text=True, timeout=60)

    def test_no_display_is_unable_to_start(self):
        data_home = tempfile.mkdtemp(prefix="varek-desktop-")
        try:
            env = dict(os.environ, XDG_DATA_HOME=data_home)
            env.pop("DISPLAY", None)
            env.pop("WAYLAND_DISPLAY", None)
            run = subprocess.run([fixtures.BINARY], env=env, capture_output=True, text=True, timeout=60)
            self.assertEqual(run.returncode, 101, run.stderr)
            self.assertIn("Unable to start Varek Reader: ", run.stderr)
        finally:
            shutil.rmtree(data_home, ignore_errors=True)

    def test_failures_end_start_up_with_101_and_leave_the_file(self):
        cases = [
            ("a file at the data-folder path", "org.varek.reader", "Not a directory"),
            ("an app.db that is not a database", "org.varek.reader/app.db", "file is not a database"),
        ]
        content = b"not a database, just some words " * 64
        for name, relative, reason in cases:
            with self.subTest(name):
                data_home = tempfile.mkdtemp(prefix="varek-desktop-")
                try:
                    path = os.path.join(data_home, relative)
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "wb") as f:
                        f.write(content)
                    run = self.start(data_home)
                    self.assertEqual(run.returncode, 101, run.stderr)
                    self.assertIn("Failed to setup app: error encountered during setup hook: ", run.stderr)
                    self.assertIn(reason, run.stderr)
                    with open(path, "rb") as f:
                        self.assertEqual(f.read(), content)
                finally:
                    shutil.rmtree(data_home, ignore_errors=True)
