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
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        archive.writestr("mimetype", "application/epub+zip", compress_type=zipfile.ZIP_STORED)
        for name, text in files.items():
            archive.writestr(name, text)
    return out.getvalue()


MARKS = """
  const done = arguments[0];
  const highlight = CSS.highlights.get("varek-search");
  done(highlight ? [...highlight].map((range) => [range.toString(), range.startContainer.parentElement.closest(".text-page").dataset.page]) : []);
"""


class EpubSearchInTheHost(fixtures.WebHostTestCase):
    def test_an_epub_opens_as_pages_and_a_typed_word_is_found_and_marked(self):
        self.session.wait_for("document.querySelector('.app .status-bar') !== null")
        self.invoke("store_put", {"collection": "settings", "id": "preferences",
                                  "value": json.dumps({"language": "en", "theme": "light", "goal": 30, "reducedMotion": False})})
        self.restart()
        self.session.run("""window.__violations = [];
          document.addEventListener("securitypolicyviolation", (e) => window.__violations.push(e.effectiveDirective));
          arguments[0](true);""")
        folder = tempfile.mkdtemp(prefix="varek-epub-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        path = os.path.join(folder, "Quiet Harbour.epub")
        with open(path, "wb") as f:
            f.write(epub_bytes())
        self.session.choose_file("input[type=file][multiple]", path)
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
