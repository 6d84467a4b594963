# Start-up: the data folder and app.db, the window shown unless "--minimized" is given exactly, and
# fatal set-up failures ending the process with exit code 101, a dialog that says why in the
# interface language when it can be known, and the file left as it was.
import json
import os
import shutil
import sqlite3
import subprocess
import tempfile
import time
import unittest

import fixtures
import tray_desktop
import x11
from webdriver import Driver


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


HERE = os.path.dirname(os.path.abspath(__file__))
SYSTEM_PYTHON = shutil.which("python3", path="/usr/bin:/bin") or "python3"
PRODUCT = "Varek Lumo"


def failure_dialog_texts(pid):
    """The names of the labels and buttons that the accessibility tree shows in the process's dialog."""
    # The main window is hidden, so only the dialog's elements are showing.
    args = [SYSTEM_PYTHON, os.path.join(HERE, "atspi_tree.py"), str(pid)]
    run = subprocess.run(args, capture_output=True, text=True, timeout=60)
    if run.returncode != 0:
        # Such as an accessibility bus that cannot be reached: no wait would bring the texts.
        raise AssertionError(f"the accessibility tree could not be read: {run.stderr.strip()}")
    nodes = [json.loads(line) for line in run.stdout.splitlines() if line.strip()]
    return [(n["role"], n["name"]) for n in nodes if n["role"] in ("label", "push button")]


def start_and_meet_the_dialog(data_home, picture=None, timeout=60):
    """Starts the program on the data folder; when it shows its failure dialog, reads the dialog's
    texts, takes a picture of the screen and closes the dialog with Return. Answers the finished
    run and the texts (None when no dialog came before the process ended)."""
    env = dict(os.environ, XDG_DATA_HOME=data_home)
    program = subprocess.Popen([fixtures.BINARY], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    texts = None
    try:
        deadline = time.monotonic() + timeout
        while program.poll() is None and time.monotonic() < deadline:
            shown = x11.shown_windows(PRODUCT, program.pid)
            if shown:
                texts = failure_dialog_texts(program.pid)
                if texts:
                    if picture:
                        subprocess.run(["import", "-window", "root", os.path.join(fixtures.artefact_dir(), picture)],
                                       check=True, timeout=30)
                    x11.press_return_in(shown[0])
                    break
            time.sleep(0.1)
        out, err = program.communicate(timeout=30)
    finally:
        if program.poll() is None:
            program.kill()
            program.communicate()
    return subprocess.CompletedProcess(program.args, program.returncode, out, err), texts


def store_language_through_the_program(data_home, language):
    """Starts the program on the data folder, has it store the interface language, and ends it."""
    driver = Driver(dict(os.environ, XDG_DATA_HOME=data_home))
    try:
        session = driver.session(fixtures.BINARY, ["--automation"])
        try:
            session.navigate(fixtures.PAGE)
            answer = session.invoke("store_put", {"collection": "settings", "id": "preferences",
                                                  "value": json.dumps(tray_desktop.preferences(language=language))})
            if answer != {"ok": None}:
                raise AssertionError(f"the preferences were not stored: {answer}")
        finally:
            session.close()
    finally:
        driver.close()


class FatalSetupFailures(unittest.TestCase):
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

    def test_failures_end_start_up_with_101_a_dialog_and_the_file_left_as_it_was(self):
        def words(path):
            with open(path, "wb") as f:
                f.write(b"not a database, just some words " * 64)

        def foreign(path):
            with sqlite3.connect(path) as db:
                db.execute("CREATE TABLE books (id TEXT PRIMARY KEY, title TEXT, author TEXT, path TEXT)")
                db.execute("INSERT INTO books VALUES ('1', 'Their book', 'Someone', '/x.pdf')")
            db.close()

        def newer(path):
            # This program makes the file and stores a Uyghur interface; a newer version then marks it.
            store_language_through_the_program(os.path.dirname(os.path.dirname(path)), "ug")
            db = sqlite3.connect(path)
            db.execute("PRAGMA user_version = 2")
            db.close()

        # (name, the file put in place, how it is made, the reason on standard error, the dialog's
        # heading, a piece of its body)
        cases = [
            ("a file at the data-folder path", "org.varek.reader", words, "Not a directory",
             "Varek could not start", "could not be created or used"),
            ("an app.db that is not a database", "org.varek.reader/app.db", words, "file is not a database",
             "Varek could not start", "is damaged and could not be read"),
            ("another program's database", "org.varek.reader/app.db", foreign,
             "is not a Varek Reader database (its table books lacks the columns", "Varek could not start",
             "belongs to another program"),
            ("a newer version's database, in its Uyghur", "org.varek.reader/app.db", newer,
             "was written by a newer version of Varek Reader", "ۋارېكنى قوزغىتىشقا بولمىدى", "يېڭىراق نەشرى"),
        ]
        for index, (name, relative, make, reason, heading, body) in enumerate(cases):
            with self.subTest(name):
                data_home = tempfile.mkdtemp(prefix="varek-desktop-")
                try:
                    path = os.path.join(data_home, relative)
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    make(path)
                    with open(path, "rb") as f:
                        before = f.read()
                    run, texts = start_and_meet_the_dialog(data_home, f"start-failure-{index}.png")
                    self.assertEqual(run.returncode, 101, run.stderr)
                    self.assertIn("Failed to setup app: error encountered during setup hook: ", run.stderr)
                    self.assertIn(reason, run.stderr)
                    self.assertIsNotNone(texts, "no failure dialog was shown")
                    labels = [text for role, text in texts if role == "label"]
                    self.assertIn(heading, labels)
                    self.assertTrue(any(body in text and os.path.dirname(path) in text for text in labels), labels)
                    self.assertEqual([text for role, text in texts if role == "push button"],
                                     ["تاقاش" if heading != "Varek could not start" else "Close"])
                    with open(path, "rb") as f:
                        self.assertEqual(f.read(), before)
                finally:
                    shutil.rmtree(data_home, ignore_errors=True)
