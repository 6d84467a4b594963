# What a screen reader hears of the real program through AT-SPI (WebKitGTK's tree on the
# accessibility bus): every control of the main screens has a name, every figure is heard with the
# label a sighted reader sees beside it (in English and in Uyghur), lists are lists of their size,
# and an open page is read paragraph by paragraph in each one's own direction and language.
import datetime
import json
import os
import shutil
import subprocess
import tempfile
import time

import fixtures
from pdf_files import make_pdf
from test_text_books import zipped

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


def inside(tree, role):
    """The elements under the first element of this role (the tree comes depth first)."""
    start = next((i for i, n in enumerate(tree) if n["role"] == role), len(tree))
    under = []
    for node in tree[start + 1:]:
        if node["depth"] <= tree[start]["depth"]:
            break
        under.append(node)
    return under


def heard_list(tree):
    return [(n["role"], said(n)) for n in tree if said(n)]


def speaks(node, phrase):
    # A group says its text; a control says its name first, then its value and description.
    return said(node) == phrase or (node["role"] in CONTROLS and said(node).endswith(" " + phrase))


UYGHUR_PARAGRAPH = "كېمىلەر پورتتا كۈتىدۇ."
ENGLISH_PARAGRAPH = "The harbour light keeps the ships safe."


def mixed_epub():
    """A book that declares English, under a Uyghur title: a Uyghur paragraph, then an English one."""
    title = "دېڭىز بويىدىكى چىراغ"
    return zipped({
        "META-INF/container.xml": '<?xml version="1.0"?><container version="1.0" '
        'xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles>'
        '<rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>',
        "OEBPS/content.opf": '<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0">'
        f'<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>{title}</dc:title><dc:language>en</dc:language>'
        '</metadata><manifest><item id="a" href="a.xhtml" media-type="application/xhtml+xml"/></manifest>'
        '<spine><itemref idref="a"/></spine></package>',
        "OEBPS/a.xhtml": '<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml"><head><title>a</title>'
        f'</head><body><h1>{title}</h1><p>{UYGHUR_PARAGRAPH}</p><p>{ENGLISH_PARAGRAPH}</p></body></html>',
    })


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

    def start_in(self, language):
        self.wait_for_shell()
        stored = {"language": language, "theme": "light", "goal": 30, "reducedMotion": True,
                  "earned": ["streak7", "streak30", "streak100", "hours10", "hours100"]}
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
        later than the page makes them); answers the last tree read. `what` names what is waited
        for, or says from the tree what is still missing."""
        deadline = time.monotonic() + timeout
        while True:
            tree = heard_tree(self.pid)
            if found(tree):
                return tree
            if time.monotonic() > deadline:
                self.fail(f"timed out waiting for {what(tree) if callable(what) else what}; heard: {heard_list(tree)}")
            time.sleep(0.5)

    def assert_heard_with_labels(self, places):
        """Each place's parts, as a sighted reader sees them, are said together by one element."""
        expected = {}
        for selector in places:
            seen = self.session.run(SEEN, selector)
            self.assertTrue(seen, f"nothing shows at {selector}")
            for parts in seen:
                expected[" ".join(" ".join(parts).split())] = selector

        def missing(tree):
            return [(phrase, place) for phrase, place in expected.items() if not any(speaks(n, phrase) for n in tree)]
        self.wait_for_tree(lambda tree: not missing(tree), lambda tree: f"these said together: {missing(tree)}", timeout=20)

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
                self.session.wait_for("document.querySelector('.pdf-page canvas, .text-page') !== null", timeout=60)
                self.assert_heard_with_labels([".status-bar .status-book", ".library-footer", ".reader-toolbar .page-entry"])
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

    def test_lists_are_heard_as_lists_with_their_size(self):
        self.start_in("en")
        for title in ("North Road", "Salt Marsh", "Quiet Fields"):
            self.add_book(f"{title}.pdf", make_pdf(2, title))
            self.session.wait_for("[...document.querySelectorAll('.book-title-text')]"
                                  f".some((t) => t.textContent === {json.dumps(title)})", timeout=60)
        books = self.session.run("arguments[0](document.querySelectorAll('.book-list [role=listitem]').length)")
        self.assertGreaterEqual(books, 3)
        list_sizes = lambda tree: sorted(n["children"] for n in tree if n["role"] == "list")  # noqa: E731

        # The library's list, each book with its place in the whole.
        tree = self.wait_for_tree(lambda tree: books in list_sizes(tree), f"the library's list of {books} items")
        library = next(i for i, n in enumerate(tree) if n["role"] == "list" and n["children"] == books)
        items = [n for n in tree[library + 1:] if n["role"] == "list item" and n["depth"] == tree[library]["depth"] + 1]
        self.assertEqual([(n["attributes"].get("posinset"), n["attributes"].get("setsize")) for n in items[:books]],
                         [(str(i + 1), str(books)) for i in range(books)], "each book's place in the whole list")

        # The header's library button says what a press does and reports the panel as shown.
        hide = next(n for n in tree if n["role"] in CONTROLS and n["name"] == "Hide book list")
        self.assertIn("expanded", hide["states"])
        self.assertNotIn("pressed", hide["states"])

        # Reading activity's lists (books being read, achievements), each with its item count.
        self.press(".status-bar button.status-goal")
        self.session.wait_for("document.querySelectorAll('dialog[open] .achievement-grid > li').length > 0")
        count = self.session.run("arguments[0](document.querySelectorAll('dialog[open] ul').length)")
        self.assertGreaterEqual(count, 2)
        for index in range(count):
            # Only what is on the screen is asked about: each list is brought into view in turn.
            size = self.session.run("""const [index, done] = arguments;
                const list = document.querySelectorAll('dialog[open] ul')[index];
                list.scrollIntoView({ block: "start" });
                done(list.querySelectorAll(':scope > li').length);""", index)
            self.wait_for_tree(lambda tree: size in list_sizes(inside(tree, "dialog")),
                               f"list {index} of the dialog, of {size} items")

    def test_an_open_page_is_read_paragraph_by_paragraph_in_its_own_direction(self):
        self.start_in("ug")
        self.add_book("lights.epub", mixed_epub())
        self.session.wait_for("document.querySelector('.text-page') !== null", timeout=60)
        tree = self.wait_for_tree(lambda tree: any(n["text"] == ENGLISH_PARAGRAPH for n in tree), "the English paragraph")
        paragraph = next(n for n in tree if n["text"] == ENGLISH_PARAGRAPH)
        self.assertEqual((paragraph["role"], paragraph["direction"], paragraph["language"][:2]), ("paragraph", "ltr", "en"))
        uyghur = next(n for n in tree if n["text"] == UYGHUR_PARAGRAPH)
        self.assertEqual(uyghur["direction"], "rtl")
