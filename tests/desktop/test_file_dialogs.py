# The program's file dialogs as a person meets them: under a window manager, without a driver, the
# book picker, the save dialog and the restore's open dialog draw on the screen with the file the
# test put in the folder, and a real click on that file imports the book, writes the backup over it
# or restores the library from it.
import base64
import json
import os
import shutil
import signal
import sqlite3
import subprocess
import tempfile
import time
import unittest

import fixtures
from pdf_files import make_pdf

HERE = os.path.dirname(os.path.abspath(__file__))
SYSTEM_PYTHON = shutil.which("python3", path="/usr/bin:/bin") or "python3"
BOOK_NAME = "Harbour Lights.pdf"
OLD_BACKUP = "old-backup.json"
CHOSEN_BACKUP = "chosen-backup.json"
RESTORED_ID = "7d2c9e10-5a4b-4c3d-8e2f-000000000001"


def accessible(title=None):
    """The named, showing elements of the program's windows (or of the window with this title)."""
    pid = FileDialogsUnderAWindowManager.program.pid
    args = [SYSTEM_PYTHON, os.path.join(HERE, "atspi_tree.py"), str(pid)] + ([title] if title else [])
    run = subprocess.run(args, capture_output=True, text=True, timeout=60)
    return [json.loads(line) for line in run.stdout.splitlines() if line.strip()]


def wait_until(probe, timeout, what):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.25)
    raise AssertionError(f"timed out waiting for {what}")


def find(role, name, title=None):
    return next((n for n in accessible(title) if n["role"] == role and n["name"] == name and n["width"] > 0 and n["x"] > -10000), None)


def click(node):
    x, y = node["x"] + node["width"] // 2, node["y"] + node["height"] // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True, timeout=10)
    time.sleep(0.2)
    subprocess.run(["xdotool", "click", "1"], check=True, timeout=10)


def window_box(title):
    """The screen box of the mapped top-level window with this title, from xwininfo."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True, timeout=10).stdout
    for line in tree.splitlines():
        if f'"{title}"' in line and "x" in line:
            window = line.split()[0]
            info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True, timeout=10).stdout
            if "IsViewable" not in info:
                continue
            field = {k.strip(): v.strip() for k, v in (l.split(":", 1) for l in info.splitlines() if ":" in l)}
            return (int(field["Absolute upper-left X"]), int(field["Absolute upper-left Y"]),
                    int(field["Width"]), int(field["Height"]))
    return None


def screen_colours(box, name):
    """Takes a picture of the screen (not of the window's own buffer) at the box; its colour count."""
    x, y, width, height = box
    path = os.path.join(fixtures.artefact_dir(), name)
    subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", path], check=True, timeout=30)
    count = subprocess.run(["convert", path, "-format", "%k", "info:"], capture_output=True, text=True, timeout=30)
    return int(count.stdout.strip() or 0)


class FileDialogsUnderAWindowManager(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.mkdtemp(prefix="varek-home-")
        cls.data_home = os.path.join(cls.home, ".local", "share")
        os.makedirs(cls.data_home)
        cls.book = make_pdf(3, title="Harbour Lights")
        with open(os.path.join(cls.home, BOOK_NAME), "wb") as f:
            f.write(cls.book)
        cls.window_manager = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.env = dict(os.environ, HOME=cls.home, XDG_DATA_HOME=cls.data_home,
                       XDG_CONFIG_HOME=os.path.join(cls.home, ".config"), XDG_CACHE_HOME=os.path.join(cls.home, ".cache"))
        # A first start makes app.db; the interface is then switched to English before the real start.
        cls.program = cls.start()
        wait_until(cls.has_schema, 60, "app.db with its tables")
        cls.stop()
        db = sqlite3.connect(cls.db_path(), timeout=10)
        db.execute("INSERT OR REPLACE INTO settings (key, value) VALUES ('preferences', ?)",
                   (json.dumps({"language": "en", "theme": "light", "goal": 30, "reducedMotion": True}),))
        db.commit()
        db.close()

    @classmethod
    def db_path(cls):
        return os.path.join(cls.data_home, "org.varek.reader", "app.db")

    @classmethod
    def has_schema(cls):
        if not os.path.exists(cls.db_path()):
            return False
        db = sqlite3.connect(f"file:{cls.db_path()}?mode=ro", uri=True, timeout=10)
        try:
            return bool(db.execute("SELECT 1 FROM sqlite_master WHERE name = 'settings'").fetchall())
        finally:
            db.close()

    @classmethod
    def start(cls):
        return subprocess.Popen([fixtures.BINARY], cwd=cls.home, env=cls.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    @classmethod
    def stop(cls):
        cls.program.send_signal(signal.SIGTERM)
        try:
            cls.program.wait(timeout=20)
        except subprocess.TimeoutExpired:
            cls.program.kill()
            cls.program.wait(timeout=10)

    def setUp(self):
        type(self).program = self.start()
        self.addCleanup(self.stop)
        wait_until(lambda: find("push button", "Add a book"), 90, "the library panel")

    @classmethod
    def tearDownClass(cls):
        cls.window_manager.terminate()
        cls.window_manager.wait(timeout=10)
        shutil.rmtree(cls.home, ignore_errors=True)

    def dialog(self, title, picture):
        """Waits for the dialog and checks that the screen shows it, not a flat rectangle."""
        box = wait_until(lambda: window_box(title), 60, f"the window {title!r}")
        # Drawn means many colours at its place on the screen; a black or blank dialog has one or two.
        wait_until(lambda: screen_colours(box, picture) > 16, 20, f"{title!r} drawn on the screen")
        return box

    def test_a_book_chosen_in_the_picker_with_clicks_is_imported(self):
        click(find("push button", "Add a book"))
        self.dialog("Select Files", "file-dialog-picker-opened.png")
        click(wait_until(lambda: find("label", "Home", "Select Files"), 30, "the Home place"))
        cell = wait_until(lambda: find("table cell", BOOK_NAME, "Select Files"), 30, "the book in the file list")
        box = window_box("Select Files")
        self.assertGreater(screen_colours(box, "file-dialog-picker-folder.png"), 16)
        self.assertGreater(screen_colours((cell["x"], cell["y"], cell["width"], cell["height"]),
                                          "file-dialog-picker-row.png"), 2, "the file's row shows its name")
        click(cell)
        click(find("push button", "Open", "Select Files"))

        def imported():
            db = sqlite3.connect(f"file:{self.db_path()}?mode=ro", uri=True, timeout=10)
            try:
                return db.execute("SELECT id, title FROM books").fetchall()
            finally:
                db.close()
        rows = wait_until(imported, 60, "the imported book's record")
        self.assertEqual(len(rows), 1)
        with open(os.path.join(self.data_home, "org.varek.reader", "books", f"{rows[0][0]}.pdf"), "rb") as f:
            self.assertEqual(f.read(), self.book)

    def test_a_backup_saved_over_a_file_chosen_with_clicks_is_written(self):
        with open(os.path.join(self.home, OLD_BACKUP), "w") as f:
            f.write("an older backup")
        click(find("push button", "Settings"))
        # The settings' side list brings the backup section into view; its button has the same name.
        entry = wait_until(lambda: find("push button", "Back up library"), 30, "the backup entry of the side list")
        click(entry)
        button = wait_until(lambda: next((n for n in accessible() if n["role"] == "push button" and n["name"] == "Back up library"
                                          and (n["x"], n["y"]) != (entry["x"], entry["y"])), None), 30, "the backup button")
        click(button)
        # The dialog is titled with the action the user chose.
        self.dialog("Back up library", "file-dialog-save-opened.png")
        cell = wait_until(lambda: find("table cell", OLD_BACKUP, "Back up library"), 30, "the old backup in the list")
        click(cell)
        click(find("push button", "Save", "Back up library"))
        # GTK asks before replacing a file; the user confirms.
        click(wait_until(lambda: find("push button", "Replace"), 30, "the replace question"))

        def written():
            with open(os.path.join(self.home, OLD_BACKUP), encoding="utf-8") as f:
                text = f.read()
            return text.startswith("{") and json.loads(text)
        backup = wait_until(written, 60, "the backup written over the old file")
        self.assertEqual(backup["format"], "varek-backup")
        self.assertEqual(backup["version"], 1)

    def test_a_restore_from_a_backup_chosen_with_clicks_brings_its_book_back(self):
        record = {"id": RESTORED_ID, "title": "Restored Lights", "author": "", "tags": [], "hash": "", "size": 0,
                  "pageCount": 3, "cover": "", "addedAt": "2025-01-01T00:00:00.000Z", "lastOpenedAt": "",
                  "favorite": False, "progress": {"page": 1, "offset": 0, "zoom": 1, "mode": "continuous", "fit": "width"},
                  "bookmarks": [], "annotations": []}
        backup = {"format": "varek-backup", "version": 1, "books": [record], "snapshots": [],
                  "preferences": {"language": "en", "theme": "light", "goal": 30, "reducedMotion": True}, "stats": {},
                  "files": {RESTORED_ID: base64.b64encode(self.book).decode()}}
        with open(os.path.join(self.home, CHOSEN_BACKUP), "w") as f:
            json.dump(backup, f)
        click(find("push button", "Settings"))
        click(wait_until(lambda: find("push button", "Back up library"), 30, "the backup entry of the side list"))
        click(wait_until(lambda: find("push button", "Restore backup"), 30, "the restore button"))
        # The host's own open dialog, titled with the action: the host reads the chosen file itself.
        self.dialog("Restore backup", "file-dialog-open-opened.png")
        click(wait_until(lambda: find("label", "Home", "Restore backup"), 30, "the Home place"))
        cell = wait_until(lambda: find("table cell", CHOSEN_BACKUP, "Restore backup"), 30, "the backup in the file list")
        box = window_box("Restore backup")
        self.assertGreater(screen_colours(box, "file-dialog-open-folder.png"), 16)
        click(cell)
        click(find("push button", "Open", "Restore backup"))

        def restored():
            db = sqlite3.connect(f"file:{self.db_path()}?mode=ro", uri=True, timeout=10)
            try:
                return db.execute("SELECT title FROM books WHERE id = ?", (RESTORED_ID,)).fetchall()
            finally:
                db.close()
        self.assertEqual(wait_until(restored, 60, "the restored book's record"), [("Restored Lights",)])
        with open(os.path.join(self.data_home, "org.varek.reader", "books", f"{RESTORED_ID}.pdf"), "rb") as f:
            self.assertEqual(f.read(), self.book)


if __name__ == "__main__":
    unittest.main()
