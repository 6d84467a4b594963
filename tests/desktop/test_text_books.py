# A converted book inside the real host: an EPUB chosen through the page's file chooser opens as text
# pages in WebKitGTK, a word typed into the search bar is found and marked on its page with the
# custom highlights, links inside the book lead nowhere and nothing is blocked by the page policy.
import io
import json
import os
import shutil
import tempfile
import zipfile

import fixtures


def epub_bytes():
    """An EPUB 3 book of two chapters; the second holds the word looked for, and a link."""
    chapter = ('<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml">'
               '<head><title>{0}</title></head><body><h1>{0}</h1>{1}</body></html>')
    files = {
        "META-INF/container.xml": '<?xml version="1.0"?><container version="1.0" '
        'xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles>'
        '<rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>',
        "OEBPS/content.opf": '<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0">'
        '<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Quiet Harbour</dc:title></metadata>'
        '<manifest><item id="a" href="a.xhtml" media-type="application/xhtml+xml"/>'
        '<item id="b" href="b.xhtml" media-type="application/xhtml+xml"/></manifest>'
        '<spine><itemref idref="a"/><itemref idref="b"/></spine></package>',
        "OEBPS/a.xhtml": chapter.format("Morning", "<p>Boats wait by the pier.</p>"),
        "OEBPS/b.xhtml": chapter.format("Evening", '<p style="color: red">The LIGHTHOUSE keeps İzmir ships safe.</p>'
                                                   '<p><a href="#top">Back to the top</a></p>'),
    }
    return zipped(files)


def zipped(files):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        archive.writestr("mimetype", "application/epub+zip", compress_type=zipfile.ZIP_STORED)
        for name, text in files.items():
            archive.writestr(name, text)
    return out.getvalue()


def drawn_epub_bytes():
    """A book declared right to left, pages and title (whose first word is Latin): an SVG title page,
    then a chapter with a formula that has prescripts and a TeX annotation."""
    math = ('<math xmlns="http://www.w3.org/1998/Math/MathML" dir="ltr"><semantics><mmultiscripts><mi>X</mi><none/><mi>b</mi>'
            '<mprescripts/><mi>a</mi><none/></mmultiscripts><annotation encoding="application/x-tex">TEXSOURCE</annotation>'
            '</semantics></math>')
    return zipped({
        "META-INF/container.xml": '<?xml version="1.0"?><container version="1.0" '
        'xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles>'
        '<rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>',
        "OEBPS/content.opf": '<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0" dir="rtl">'
        '<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Varek خاتىرىلىرى</dc:title></metadata>'
        '<manifest><item id="plate" href="plate.svg" media-type="image/svg+xml"/>'
        '<item id="a" href="a.xhtml" media-type="application/xhtml+xml"/></manifest>'
        '<spine page-progression-direction="rtl"><itemref idref="plate"/><itemref idref="a"/></spine></package>',
        "OEBPS/plate.svg": '<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 60 80" width="300" height="400">'
        '<rect width="60" height="80" fill="navy"/><circle cx="30" cy="40" r="20" fill="gold"/></svg>',
        "OEBPS/a.xhtml": '<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml"><head><title>a</title></head>'
        f'<body><p>ئۆلچەم {math} بۇ يەردە.</p></body></html>',
    })


DRAWN = """
  const done = arguments[0];
  const page = (n) => document.querySelector(`.text-page[data-page="${n}"]`);
  const box = (element) => element.getBoundingClientRect();
  const mi = (letter) => box(Array.from(page(2).querySelectorAll("mi")).find((e) => e.textContent === letter));
  const heading = document.querySelector(".reader-heading h1");
  done({
    plate: box(page(1).querySelector("svg rect")).height > 100,
    prescriptLeft: mi("a").right <= mi("X").left + 0.5,
    scriptRaised: mi("b").top < mi("X").top,
    tex: page(2).innerText.includes("TEXSOURCE"),
    heading: getComputedStyle(heading).direction,
    pageOneRight: box(page(1)).left > box(page(2)).left,
  });
"""

MARKS = """
  const done = arguments[0];
  const highlight = CSS.highlights.get("varek-search");
  done(highlight ? [...highlight].map((range) => [range.toString(), range.startContainer.parentElement.closest(".text-page").dataset.page]) : []);
"""


class EpubSearchInTheHost(fixtures.WebHostTestCase):
    def start_in_english(self):
        self.session.wait_for("document.querySelector('.app .status-bar') !== null")
        self.invoke("store_put", {"collection": "settings", "id": "preferences",
                                  "value": json.dumps({"language": "en", "theme": "light", "goal": 30, "reducedMotion": False})})
        self.restart()

    def choose_book(self, name, data):
        """Hands the book to the page's file chooser from a file of that name."""
        folder = tempfile.mkdtemp(prefix="varek-epub-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        self.session.choose_file("input[type=file][multiple]", path)

    def test_an_epub_opens_as_pages_and_a_typed_word_is_found_and_marked(self):
        self.start_in_english()
        self.session.run("""window.__violations = [];
          document.addEventListener("securitypolicyviolation", (e) => window.__violations.push(e.effectiveDirective));
          arguments[0](true);""")
        self.choose_book("Quiet Harbour.epub", epub_bytes())
        self.session.wait_for("document.querySelectorAll('.text-page').length === 2", timeout=30)
        self.assertEqual(self.session.run("arguments[0](document.querySelector('.reader-heading h1').textContent)"), "Quiet Harbour")

        self.session.run("document.querySelector('.reader-toolbar button[aria-label=\"Search in this book\"]').click(); arguments[0]()")
        self.session.wait_for("document.activeElement?.classList.contains('search-field')")
        field = self.session.call("POST", "/element", {"using": "css selector", "value": ".search-field"})
        self.session.call("POST", f"/element/{next(iter(field.values()))}/value", {"text": "lighthouse keeps izmir"})
        self.assertEqual(self.session.wait_for("document.querySelector('.search-status')?.textContent === '1 matching page' && "
                                               "document.querySelector('.search-result')?.textContent"),
                         "Page 2 · EveningThe LIGHTHOUSE keeps İzmir ships safe.Back to the top")
        self.session.wait_for("CSS.highlights.get('varek-search')?.size === 1")
        self.assertEqual(self.session.run(MARKS), [["LIGHTHOUSE keeps İzmir", "2"]])

        # A link of the book leaves the window on its page; the book's inline style was never needed.
        before = self.session.run("arguments[0](location.href)")
        self.session.run("document.querySelector('.text-page a').click(); arguments[0]()")
        self.assertEqual(self.session.run("arguments[0](location.href)"), before)
        self.assertEqual(self.session.run("arguments[0](window.__violations)"), [], "nothing blocked by the page policy")

    def test_an_svg_chapter_and_a_formula_draw_and_the_declared_directions_hold(self):
        self.start_in_english()
        self.choose_book("Varek.epub", drawn_epub_bytes())
        self.session.wait_for("document.querySelector('.text-page[data-page=\"1\"] svg') !== null", timeout=30)
        self.session.run("""const select = document.querySelector('.mode-choice');
          Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, 'double');
          select.dispatchEvent(new Event('change', { bubbles: true })); arguments[0]()""")
        self.session.wait_for("document.querySelector('.double-stage .text-page[data-page=\"2\"] math') !== null")
        drawn = self.session.run(DRAWN)
        self.session.screenshot(os.path.join(fixtures.artefact_dir(), "drawn-epub.png"))
        self.assertEqual(drawn, {"plate": True, "prescriptLeft": True, "scriptRaised": True, "tex": False,
                                 "heading": "rtl", "pageOneRight": True})
