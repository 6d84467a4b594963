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


class BookHostTestCase(fixtures.WebHostTestCase):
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

    def watch_policy_violations(self):
        """Collects in window.__violations the directive of whatever the page policy blocks from now on."""
        self.session.run("""window.__violations = [];
          document.addEventListener("securitypolicyviolation", (e) => window.__violations.push(e.effectiveDirective));
          arguments[0](true);""")


class EpubSearchInTheHost(BookHostTestCase):
    def test_an_epub_opens_as_pages_and_a_typed_word_is_found_and_marked(self):
        self.start_in_english()
        self.watch_policy_violations()
        self.choose_book("Quiet Harbour.epub", epub_bytes())
        self.session.wait_for("document.querySelectorAll('.text-page').length === 2", timeout=30)
        self.assertEqual(self.session.run("arguments[0](document.querySelector('.reader-heading h1').textContent)"), "Quiet Harbour")

        self.session.run("document.querySelector('.reader-toolbar button[aria-label=\"Search in this book\"]').click(); arguments[0]()")
        self.session.wait_for("document.activeElement?.classList.contains('search-field')")
        field = self.session.call("POST", "/element", {"using": "css selector", "value": ".search-field"})
        self.session.call("POST", f"/element/{next(iter(field.values()))}/value", {"text": "lighthouse keeps izmir"})
        self.assertEqual(self.session.wait_for("document.querySelector('.search-status')?.textContent === '1 matching page' && "
                                               "document.querySelector('.search-result')?.textContent"),
                         "Page 2 · Evening The LIGHTHOUSE keeps İzmir ships safe. Back to the top")
        self.session.wait_for("CSS.highlights.get('varek-search')?.size === 1")
        self.assertEqual(self.session.run(MARKS), [["LIGHTHOUSE keeps İzmir", "2"]])

        # A link of the book leaves the window on its page; its style attribute is drawn without a blocked style.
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


def styled_epub_bytes():
    """A book with a linked style sheet: EPUB-prefixed properties, a vertical box, an own font (also
    obfuscated), an SVG filled from the sheet and a rule that tries to reach the interface."""
    import hashlib
    identifier = "urn:uuid:0b6c7a52-1f3e-4c1a-9d2e-6f5a4b3c2d1e"
    font = open("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "rb").read()
    key = hashlib.sha1(identifier.encode()).digest()
    hidden = bytes(b ^ key[i % 20] if i < 1040 else b for i, b in enumerate(font))
    css = ('@font-face { font-family: "Own"; src: url(../fonts/own.ttf); }'
           '@font-face { font-family: "Hidden"; src: url(../fonts/hidden.ttf); }'
           '#hyphens { -epub-hyphens: auto; } #words { -epub-word-break: break-all; }'
           '#wide { -epub-text-transform: fullwidth; } .vertical { -epub-writing-mode: vertical-rl; }'
           '.own { font-family: Own, serif; } .hidden { font-family: Hidden, serif; }'
           'svg .painted { fill: url(#stripes); } .reader-toolbar, body { background: rgb(255, 0, 0); }')
    body = ('<p id="hyphens" lang="en">Hyphenated</p><p id="words">Breakall</p><p id="wide">ab</p>'
            '<div class="vertical"><p>縦書きです。</p></div>'
            '<p class="own">iiiiiiiiii</p><p class="own">MMMMMMMMMM</p><p class="hidden">iiiiiiiiii</p><p class="hidden">MMMMMMMMMM</p>'
            '<svg xmlns="http://www.w3.org/2000/svg" width="60" height="30"><defs><pattern id="stripes" width="4" height="4" '
            'patternUnits="userSpaceOnUse"><rect width="2" height="4" fill="red"/></pattern></defs>'
            '<rect class="painted" width="60" height="30"/></svg>')
    return zipped({
        "META-INF/container.xml": '<?xml version="1.0"?><container version="1.0" '
        'xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles>'
        '<rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>',
        "META-INF/encryption.xml": '<?xml version="1.0"?><encryption xmlns="urn:oasis:names:tc:opendocument:xmlns:container" '
        'xmlns:enc="http://www.w3.org/2001/04/xmlenc#"><enc:EncryptedData><enc:EncryptionMethod '
        'Algorithm="http://www.idpf.org/2008/embedding"/><enc:CipherData><enc:CipherReference URI="OEBPS/fonts/hidden.ttf"/>'
        '</enc:CipherData></enc:EncryptedData></encryption>',
        "OEBPS/content.opf": '<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="id">'
        f'<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:identifier id="id">{identifier}</dc:identifier>'
        '<dc:title>Styled</dc:title><dc:language>en</dc:language></metadata>'
        '<manifest><item id="a" href="a.xhtml" media-type="application/xhtml+xml"/><item id="css" href="css/a.css" media-type="text/css"/>'
        '<item id="own" href="fonts/own.ttf" media-type="font/ttf"/><item id="hidden" href="fonts/hidden.ttf" media-type="font/ttf"/></manifest>'
        '<spine><itemref idref="a"/></spine></package>',
        "OEBPS/a.xhtml": '<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml"><head><title>a</title>'
        f'<link rel="stylesheet" href="css/a.css"/></head><body>{body}</body></html>',
        "OEBPS/css/a.css": css,
        "OEBPS/fonts/own.ttf": font,
        "OEBPS/fonts/hidden.ttf": hidden,
    })


STYLED = """
  const done = arguments[0];
  document.fonts.ready.then(() => {
    const page = document.querySelector('.text-page[data-page="1"]');
    const style = (selector) => getComputedStyle(page.querySelector(selector));
    const width = (element) => { const r = document.createRange(); r.selectNodeContents(element); return r.getBoundingClientRect().width; };
    const same = (name) => { const [i, m] = page.querySelectorAll(name); return Math.abs(width(i) - width(m)) < 0.5; };
    const vertical = page.querySelector(".vertical").getBoundingClientRect();
    done({
      hyphens: style("#hyphens").hyphens || style("#hyphens").webkitHyphens,
      wordBreak: style("#words").wordBreak,
      transform: style("#wide").textTransform,
      writingMode: style(".vertical").writingMode,
      verticalInPage: vertical.right <= page.getBoundingClientRect().right && vertical.left >= page.getBoundingClientRect().left,
      ownFont: same(".own"),
      hiddenFont: same(".hidden"),
      fill: style(".painted").fill,
      toolbar: getComputedStyle(document.querySelector(".reader-toolbar")).backgroundColor,
      violations: window.__violations,
    });
  });
"""


class StyledBooksInTheHost(BookHostTestCase):
    def test_a_book_style_sheet_and_fonts_reach_its_pages_only(self):
        self.start_in_english()
        self.watch_policy_violations()
        self.choose_book("Styled.epub", styled_epub_bytes())
        self.session.wait_for("document.querySelector('.text-page[data-page=\"1\"] .vertical') !== null", timeout=30)
        styled = self.session.run(STYLED)
        self.session.screenshot(os.path.join(fixtures.artefact_dir(), "styled-epub.png"))
        self.assertNotEqual(styled.pop("toolbar"), "rgb(255, 0, 0)")
        self.assertEqual(styled, {"hyphens": "auto", "wordBreak": "break-all", "transform": "full-width", "writingMode": "vertical-rl",
                                  "verticalInPage": True, "ownFont": True, "hiddenFont": True, "fill": 'url("#stripes")',
                                  "violations": []})

    def test_a_right_to_left_word_document_keeps_its_paragraph_directions(self):
        self.start_in_english()
        fixture = os.path.join(os.path.dirname(__file__), "..", "..", "web", "e2e", "fixtures", "uyghur-directions.docx")
        with open(fixture, "rb") as f:
            self.choose_book("Uyghur.docx", f.read())
        self.session.wait_for("document.querySelector('.text-page[data-page=\"1\"] table') !== null", timeout=30)
        directions = self.session.run("""arguments[0](Array.from(document.querySelectorAll('.text-page :is(h1, p, li)'),
          (e) => getComputedStyle(e).direction))""")
        self.session.screenshot(os.path.join(fixtures.artefact_dir(), "uyghur-docx.png"))
        self.assertEqual(directions, ["rtl"] * 7 + ["ltr", "rtl", "rtl"])
