# The installed package under Xvfb: /usr/bin/varek-reader shows its window with the class that the
# installed desktop entry and icons are named by, and creates app.db in a fresh data folder; its
# updater is unconfigured; start at login names the installed executable.
# Usage: python3 tests/package/test_installed.py COUNTSFILE SCREENSHOT (under a display and a session bus).
import configparser
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "desktop"))
from webdriver import Driver  # noqa: E402
from x11 import shown_windows, window_class  # noqa: E402

PROGRAM = "/usr/bin/varek-reader"
ENTRY = "/usr/share/applications/org.varek.reader.desktop"
ICONS = {32: "32x32", 128: "128x128", 256: "256x256"}
SCREENSHOT = None


def wait_until(condition, what, timeout=120):
    """Polls until condition() is truthy (the machine may be loaded; nothing here is timed)."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.2)


def desktop_entry():
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    parser.read(ENTRY, encoding="utf-8")
    return parser["Desktop Entry"]


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    return struct.unpack(">II", header[16:24])


class Folders:
    """Fresh data, config and cache folders for one start of the program."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="varek-package-")
        self.env = dict(os.environ, XDG_DATA_HOME=os.path.join(self.root, "data"),
                        XDG_CONFIG_HOME=os.path.join(self.root, "config"),
                        XDG_CACHE_HOME=os.path.join(self.root, "cache"))
        self.app_db = os.path.join(self.root, "data", "org.varek.reader", "app.db")
        self.autostart_entry = os.path.join(self.root, "config", "autostart", "org.varek.reader.desktop")

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class InstalledProgram(unittest.TestCase):
    def test_window_shows_with_the_installed_entry_class_and_creates_the_database(self):
        entry = desktop_entry()
        self.assertEqual(entry["Exec"], "varek-reader")
        for size, folder in ICONS.items():
            icon = f"/usr/share/icons/hicolor/{folder}/apps/{entry['Icon']}.png"
            self.assertEqual(png_size(icon), (size, size), icon)

        folders = Folders()
        self.addCleanup(folders.remove)
        log = open(os.path.join(folders.root, "program.log"), "w+")
        program = subprocess.Popen([PROGRAM], env=folders.env, stdout=log, stderr=subprocess.STDOUT)

        def stop():
            if program.poll() is None:
                program.send_signal(signal.SIGTERM)
                try:
                    program.wait(30)
                except subprocess.TimeoutExpired:
                    program.kill()
                    program.wait()
            log.close()
        self.addCleanup(stop)

        def shown():
            if program.poll() is not None:
                log.seek(0)
                self.fail(f"the installed program ended ({program.returncode}): {log.read()[-2000:]}")
            return shown_windows(entry["Name"], program.pid)
        # Its title is the entry's name; the panel groups it under the entry, with the entry's
        # icon, by its class.
        [window] = wait_until(shown, "the installed program's window")
        self.assertEqual(window_class(window), [entry["StartupWMClass"], entry["StartupWMClass"]])
        self.assertEqual(entry["Icon"], entry["StartupWMClass"])
        wait_until(lambda: os.path.exists(folders.app_db), "app.db in the fresh data folder")

    def test_updater_is_unconfigured_and_start_at_login_names_the_installed_program(self):
        folders = Folders()
        self.addCleanup(folders.remove)
        driver = Driver(folders.env)
        self.addCleanup(driver.close)
        session = driver.session(PROGRAM, ["--automation"])
        self.addCleanup(session.close)
        session.navigate("varek://localhost/index.html")
        session.wait_for("document.querySelector('.app .status-bar') !== null", timeout=120)
        if SCREENSHOT:
            session.screenshot(SCREENSHOT)

        self.assertEqual(session.invoke("updater_configured"), {"ok": False})
        self.assertEqual(session.invoke("plugin:updater|check"), {"error": "the updater is not configured"})

        self.assertEqual(session.invoke("plugin:autostart|enable"), {"ok": None})
        parser = configparser.ConfigParser(interpolation=None, strict=False)
        parser.optionxform = str
        parser.read(folders.autostart_entry, encoding="utf-8")
        self.assertEqual(parser["Desktop Entry"]["Exec"], f"{PROGRAM} --minimized")
        self.assertEqual(session.invoke("plugin:autostart|disable"), {"ok": None})
        self.assertFalse(os.path.exists(folders.autostart_entry))


if __name__ == "__main__":
    counts = sys.argv[1]
    SCREENSHOT = sys.argv[2] if len(sys.argv) > 2 else None
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(InstalledProgram)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    failed = len(result.failures) + len(result.errors)
    with open(counts, "w") as out:
        out.write(f"{result.testsRun - failed - len(result.skipped)} {failed}\n")
    sys.exit(0 if failed == 0 else 1)
