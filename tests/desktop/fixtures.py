# Shared set-up of the desktop tests: a temporary XDG_DATA_HOME per test class, one WebKitWebDriver
# process and sessions that launch the executable with --automation.
import os
import shutil
import tempfile
import unittest

from webdriver import Driver

BINARY = None
PAGE = "varek://localhost/index.html"


class HostTestCase(unittest.TestCase):
    """Starts one session of the real executable for the whole class."""

    extra_args = []
    # Variables the program gets beside the temporary data folder (a class may set them up first).
    extra_env = {}

    @classmethod
    def binary_path(cls):
        return BINARY

    @classmethod
    def setUpClass(cls):
        cls.data_home = tempfile.mkdtemp(prefix="varek-desktop-")
        cls.driver = Driver(dict(os.environ, XDG_DATA_HOME=cls.data_home, **cls.extra_env))
        try:
            cls.session = cls.driver.session(cls.binary_path(), ["--automation"] + cls.extra_args)
            cls.session.navigate(PAGE)
        except Exception:
            cls.driver.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.close()
        cls.driver.close()
        shutil.rmtree(cls.data_home, ignore_errors=True)

    def invoke(self, name, args=None, options=None):
        return self.session.invoke(name, args, options)

    def expect_error(self, name, args, text):
        answer = self.invoke(name, args)
        self.assertEqual(answer.get("error"), text, answer)


# Helpers of the web-interface tests: the page's own modules, restarts, the stored files.
import sqlite3  # noqa: E402
import subprocess  # noqa: E402

import x11  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
_page_module_scripts = {}


def page_modules_script(**modules):
    """A classic script that puts the named web modules (paths under web/) on window.__pageModules."""
    key = tuple(sorted(modules.items()))
    if key not in _page_module_scripts:
        run = subprocess.run(["node", os.path.join(HERE, "page_modules.mjs")] + [f"{k}={v}" for k, v in key],
                             capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            raise RuntimeError(run.stderr)
        _page_module_scripts[key] = run.stdout
    return _page_module_scripts[key]


def artefact_dir():
    """Where the desktop tests leave their screenshots: build/test-results/desktop."""
    path = os.path.join(REPO, "build", "test-results", "desktop")
    os.makedirs(path, exist_ok=True)
    return path


class WebHostTestCase(HostTestCase):
    """The real executable showing the packed interface, with restarts on the same data folder."""

    @property
    def app_folder(self):
        return os.path.join(self.data_home, "org.varek.reader")

    def restart(self):
        """Ends the program and starts it again on the same data folder."""
        type(self).session.close()
        type(self).session = self.driver.session(self.binary_path(), ["--automation"] + self.extra_args)
        self.session.navigate(PAGE)
        self.wait_for_shell()

    def wait_for_shell(self):
        self.session.wait_for("document.querySelector('.app .status-bar') !== null")

    def load_page_modules(self, **modules):
        script = page_modules_script(**modules)
        self.session.run(script + "\n;arguments[arguments.length - 1](true);")

    def restore_through_the_open_dialog(self, path):
        """Presses the restore button of the settings (Uyghur interface) and answers the host's open
        dialog, titled with the action, with the path as a user types it."""
        settings, title = "تەڭشەكلەر", "زاپاستىن ئەسلىگە كەلتۈرۈش"
        self.session.run(f"document.querySelector('.header-actions button[aria-label=\"{settings}\"]').click(); arguments[0](true)")
        self.session.wait_for("document.querySelector('#settings-backup button.secondary') !== null")
        self.session.run("document.querySelector('#settings-backup button.secondary').click(); arguments[0](true)")
        if x11.answer_file_dialog(title, path) is None:
            raise AssertionError(f"the open dialog {title!r} did not show")

    def db_rows(self, sql, params=()):
        db = sqlite3.connect(f"file:{os.path.join(self.app_folder, 'app.db')}?mode=ro", uri=True)
        try:
            return db.execute(sql, params).fetchall()
        finally:
            db.close()

    def book_file(self, book_id):
        with open(os.path.join(self.app_folder, "books", f"{book_id}.pdf"), "rb") as f:
            return f.read()
