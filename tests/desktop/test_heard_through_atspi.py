# What a screen reader hears of the real program through AT-SPI (WebKitGTK's tree on the
# accessibility bus): every control of the main screens has a name, and every figure is heard with
# the label a sighted reader sees beside it, in English and in Uyghur.
import datetime
import json
import os
import shutil
import subprocess
import tempfile
import time

import fixtures
from pdf_files import make_pdf

HERE = os.path.dirname(os.path.abspath(__file__))
SYSTEM_PYTHON = shutil.which("python3", path="/usr/bin:/bin") or "python3"
CONTROLS = {"push button", "toggle button", "check box", "radio button", "combo box", "entry", "spin button",
            "slider", "link", "password text", "list box", "menu item", "page tab"}

# The parts a sighted reader sees of each place, in reading order: texts and field values, without
# what is hidden from assistive technology.
SEEN = """
  const [selector, done] = arguments;
  const parts = (place) => {
    const out = [];
    const walk = (element) => {
      // Neighbouring text nodes ("{percent}" and "%") are one text on the screen.
      let text = "";
      const flush = () => {
        if (text.trim()) out.push(text.trim());
        text = "";
      };
      for (const node of element.childNodes) {
        if (node.nodeType === Node.TEXT_NODE) text += node.textContent;
        else if (node.nodeType === Node.ELEMENT_NODE && node.getAttribute("aria-hidden") !== "true"
                 && getComputedStyle(node).display !== "none") {
          flush();
          if (node instanceof HTMLInputElement) out.push(node.value);
          else walk(node);
        }
      }
      flush();
    };
    walk(place);
    return out;
  };
  done([...document.querySelectorAll(selector)].map(parts));
"""


def heard_tree(pid):
    """Every showing element of the program's windows, with what a screen reader says of it."""
    args = [SYSTEM_PYTHON, os.path.join(HERE, "atspi_tree.py"), str(pid), "--heard"]
    run = subprocess.run(args, capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        raise AssertionError(f"the accessibility tree could not be read: {run.stderr.strip()}")
    return [json.loads(line) for line in run.stdout.splitlines() if line.strip()]


def said(node):
    """Name, text and description as one phrase, the way a screen reader strings them together."""
    words = " ".join((node["name"], node["text"], node["description"])).replace("\ufffc", " ")
    return " ".join(words.split())


def heard_list(tree):
    return [(n["role"], said(n)) for n in tree if said(n)]


def speaks(node, phrase):
    # A group says its text; a control says its name first, then its value and description.
    return said(node) == phrase or (node["role"] in CONTROLS and said(node).endswith(" " + phrase))


def seeded_stats(today, days):
    """Twelve minutes on each of the last `days` days (today included), with one page visit each."""
    return {(today - datetime.timedelta(days=i)).isoformat(): {"seconds": 720, "pages": [f"book:{i + 1}"]}
            for i in range(days)}


class HeardThroughAtspi(fixtures.WebHostTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.folder = tempfile.mkdtemp(prefix="varek-heard-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)
        super().tearDownClass()

    def start_in(self, language, **preferences):
        self.wait_for_shell()
        stored = dict({"language": language, "theme": "light", "goal": 30, "reducedMotion": True,
                       "earned": ["streak7", "streak30", "streak100", "hours10", "hours100"]}, **preferences)
        for key, value in (("preferences", stored), ("stats", seeded_stats(datetime.date.today(), 3))):
            self.assertEqual(self.invoke("store_put", {"collection": "settings", "id": key, "value": json.dumps(value)}),
                             {"ok": None})
        self.restart()
        self.session.wait_for(f"document.documentElement.lang === '{language}'")

    def add_book(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(data)
        self.session.choose_file("input[type=file][multiple]", path)

    def press(self, selector):
        self.session.run(f"document.querySelector({json.dumps(selector, ensure_ascii=False)}).click(); arguments[0]()")

    @property
    def pid(self):
        [(pid, _)] = self.session.programs
        return pid

    def wait_for_tree(self, found, what, timeout=45):
        """Reads the tree until `found` holds of it (WebKitGTK brings changes to the bus a little
        later than the page makes them); answers the last tree read."""
        deadline = time.monotonic() + timeout
        while True:
            tree = heard_tree(self.pid)
            if found(tree):
                return tree
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}; heard: {heard_list(tree)}")
            time.sleep(0.5)

    def assert_heard_with_labels(self, places):
        """Each place's parts, as a sighted reader sees them, are said together by one element."""
        expected = {}
        for selector in places:
            seen = self.session.run(SEEN, selector)
            self.assertTrue(seen, f"nothing shows at {selector}")
            for parts in seen:
                expected[" ".join(" ".join(parts).split())] = selector
        deadline = time.monotonic() + 20
        while True:
            tree = heard_tree(self.pid)
            missing = [phrase for phrase in expected if not any(speaks(node, phrase) for node in tree)]
            if not missing:
                return
            if time.monotonic() > deadline:
                self.fail(f"not heard together: {[(p, expected[p]) for p in missing]}; heard: {heard_list(tree)}")
            time.sleep(0.5)

    def assert_controls_named(self, tree, screen):
        unnamed = [(n["role"], n["text"], n["attributes"].get("class", "")) for n in tree
                   if n["role"] in CONTROLS and not n["name"].strip() and n["width"] > 0]
        self.assertEqual(unnamed, [], f"controls without a name on {screen}")

    def test_figures_are_heard_with_their_labels_and_every_control_is_named(self):
        # (language, the header's settings button, a dialog's close button)
        cases = [("en", "Settings", "Close"), ("ug", "تەڭشەكلەر", "تاقاش")]
        for language, settings, close in cases:
            with self.subTest(language=language):
                self.start_in(language)
                # The welcome screen (the library empty at first): its counters and formats, the
                # panel's footer.
                self.press(".app-header .brand")
                self.session.wait_for("document.querySelectorAll('.welcome-counters .counter').length === 3")
                self.assert_heard_with_labels([".welcome-counters .counter", ".format-list", ".library-footer"])
                self.assert_controls_named(heard_tree(self.pid), f"the welcome screen in {language}")

                # A book open: the status bar's page of total, percentage, size and time left.
                if self.session.run("arguments[0](document.querySelector('.book-card button') === null)"):
                    self.add_book("Harbour Lights.pdf", make_pdf(3, "Harbour Lights", filler=300_000))
                else:
                    self.press(".book-card button")
                self.session.wait_for("document.querySelector('.status-bar .status-book') !== null", timeout=60)
                self.session.wait_for("document.querySelector('.pdf-page canvas') !== null", timeout=60)
                self.assert_heard_with_labels([".status-bar .status-book", ".library-footer"])
                self.assert_controls_named(heard_tree(self.pid), f"the reader in {language}")

                # Settings: the subtitle under the name, the daily goal's unit with the figure.
                self.press(f".header-actions button[aria-label={json.dumps(settings, ensure_ascii=False)}]")
                self.session.wait_for("document.querySelector('dialog.settings-dialog[open] .goal-field') !== null")
                self.assert_heard_with_labels([".settings-brand div", ".goal-field"])
                self.assert_controls_named(heard_tree(self.pid), f"the settings in {language}")
                self.press(f"dialog.settings-dialog .modal-heading button[aria-label={json.dumps(close, ensure_ascii=False)}]")
                self.session.wait_for("document.querySelector('dialog.settings-dialog') === null")

                # Reading activity, from the status bar: each of the six tiles' figure with its label.
                self.press(".status-bar button.status-goal")
                self.session.wait_for("document.querySelectorAll('dialog[open] .stat-tile').length === 6")
                self.assert_heard_with_labels([".stat-tile"])
                self.session.screenshot(os.path.join(fixtures.artefact_dir(), f"heard-statistics-{language}.png"))
