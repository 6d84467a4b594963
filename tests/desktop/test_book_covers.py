# Covers apart from the records in the real program: the library's cards show each cover from its
# address, the address answers only a stored picture, and a record the page writes back keeps it.
import base64
import json
import struct
import uuid
import zlib

import fixtures
from test_web_shell import FIND_STORE, book_record


def png(width, height):
    """A small opaque PNG, so the card's picture has a size to check."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + b"\x80\x40\x20" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class CoversTravelApart(fixtures.WebHostTestCase):
    def test_cards_show_stored_covers_by_address_and_writes_keep_them(self):
        book_id = str(uuid.uuid4())
        cover = "data:image/png;base64," + base64.b64encode(png(20, 30)).decode()
        record = dict(book_record(book_id, "Cover", 12), cover=cover)
        self.assertEqual(self.invoke("store_put", {"collection": "books", "id": book_id, "value": json.dumps(record)}),
                         {"ok": None})
        self.restart()
        shown = self.session.wait_for("""(() => {
            const img = document.querySelector('.book-card img');
            return img && img.complete && img.naturalWidth > 0 && { src: img.getAttribute('src'),
                     size: [img.naturalWidth, img.naturalHeight] };
          })()""", timeout=30)
        self.assertEqual(shown, {"src": f"varek://localhost/cover/{book_id}", "size": [20, 30]})

        answers = self.session.run("""
          const done = arguments[arguments.length - 1];
          const ask = async (path) => {
            const response = await fetch(path);
            const body = new Uint8Array(await response.arrayBuffer());
            return [response.status, response.headers.get('content-type'), body.length];
          };
          Promise.all(arguments[0].map(ask)).then(done, (e) => done(String(e)));
        """, [f"/cover/{book_id}", f"/cover/{book_id.upper()}", "/cover/..%2Fapp.db", "/cover/",
              f"/cover/{uuid.uuid4()}", f"/cover/{book_id}/x"])
        self.assertEqual(answers[0], [200, "image/png", len(png(20, 30))])
        for answer in answers[1:]:
            self.assertEqual(answer[0], 404, answer)

        # A change the page writes back whole (the favourite mark) keeps the stored picture.
        written = self.session.run(FIND_STORE + f"""
          const done = arguments[0];
          if (!store) return done("no store");
          store.getState().updateBook({json.dumps(book_id)}, {{ favorite: true }});
          store.getState().flush().then(() => done(store.getState().books[0].cover), (e) => done(String(e)));
        """)
        self.assertEqual(written, f"varek://localhost/cover/{book_id}")
        stored = json.loads(self.db_rows("SELECT data_json FROM books WHERE id = ?", (book_id,))[0][0])
        self.assertEqual((stored["favorite"], stored["cover"]), (True, cover))
