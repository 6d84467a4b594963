# One running program per data folder: a second start while the first runs brings the first
# window forward (also when it is hidden in the tray) and ends at once with status 0, without
# opening app.db; without a session bus the data folder's lock keeps the second one out; programs
# on other data folders run side by side.
import os
import subprocess
import time
import unittest

import fixtures
from tray_desktop import (Desktop, Folders, own_windows, process_alive, request_close, set_preferences, visibility,
                          wait_for_store, wait_for_visibility, wait_until)
from webdriver import Driver


def openers(path):
    """The pids of the processes that hold `path` open."""
    found = set()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            for fd in os.listdir(f"/proc/{pid}/fd"):
                if os.readlink(f"/proc/{pid}/fd/{fd}") == path:
                    found.add(int(pid))
        except OSError:
            continue
    return found


def focused(session):
    return session.run("arguments[0](document.hasFocus())")


class SecondStart(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop(with_tray=True)

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def start_second(self, env):
        """The second start, straight from a terminal, traced: it must end by itself with status 0
        within 5 s, and answers the paths it opened or made."""
        trace = os.path.join(self.desktop.folders.root, "second.trace")
        second = subprocess.Popen(["strace", "-f", "-qq", "-e", "trace=%file", "-o", trace, fixtures.BINARY], env=env,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            _, err = second.communicate(timeout=5)
        except subprocess.TimeoutExpired:
            second.kill()
            second.communicate()
            self.fail("the second start did not end within 5 s")
        self.assertEqual(second.returncode, 0, err)
        with open(trace) as f:
            return f.read()

    def test_a_second_start_brings_the_window_forward_and_ends(self):
        desktop = self.desktop
        session = desktop.start()
        self.addCleanup(session.close)
        set_preferences(session, language="en", tray=True)
        desktop.tray.wait_for_items(1)
        [(window, pid)] = wait_until(lambda: own_windows(desktop.folders.data))
        db = desktop.app_db()
        env = desktop.folders.env(desktop.bus.address)

        for hidden in (False, True):
            with self.subTest(hidden_in_tray=hidden):
                if hidden:
                    request_close(window)
                    self.assertEqual(wait_for_visibility(session, "hidden"), "hidden")
                self.assertEqual(openers(db), {pid})
                trace = self.start_second(env)
                # The second start touched nothing in the data folder: no app.db, no WAL, no lock.
                self.assertNotIn(desktop.folders.data, trace)
                self.assertEqual(wait_for_visibility(session, "visible"), "visible")
                self.assertTrue(wait_until(lambda: focused(session)), "the first window has the focus")
                self.assertEqual(own_windows(desktop.folders.data), [(window, pid)], "no second window")
                self.assertEqual(openers(db), {pid}, "app.db is open in one process only")
        self.assertTrue(process_alive(pid))


class OtherFolders(unittest.TestCase):
    def test_programs_on_other_data_folders_run_side_by_side(self):
        first, second = Desktop(with_tray=False), Desktop(with_tray=False)
        self.addCleanup(first.close)
        self.addCleanup(second.close)
        # Both on one bus: the name is made from the data folder, not only the identifier.
        second.bus.close()
        second.bus = first.bus
        second.driver.close()
        second.driver = Driver(second.folders.env(first.bus.address))
        a = first.start()
        self.addCleanup(a.close)
        b = second.start()
        self.addCleanup(b.close)
        wait_for_store(a)
        wait_for_store(b)
        self.assertEqual(len(own_windows(first.folders.data)), 1)
        self.assertEqual(len(own_windows(second.folders.data)), 1)


class WithoutSessionBus(unittest.TestCase):
    def test_the_folder_lock_keeps_a_second_process_off_app_db(self):
        folders = Folders()
        self.addCleanup(folders.remove)
        env = folders.env("unix:path=" + os.path.join(folders.root, "no-bus"))
        driver = Driver(env)
        self.addCleanup(driver.close)
        session = driver.session(fixtures.BINARY, ["--automation"])
        self.addCleanup(session.close)
        session.navigate(fixtures.PAGE)
        wait_for_store(session)
        db = os.path.join(folders.data, "org.varek.reader", "app.db")
        [(_, pid)] = own_windows(folders.data)
        started = time.time()
        second = subprocess.run([fixtures.BINARY], env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assertIn("Another process already runs on", second.stderr)
        self.assertLess(time.time() - started, 5)
        self.assertEqual(openers(db), {pid})
        self.assertEqual(visibility(session), "visible")


if __name__ == "__main__":
    unittest.main()
