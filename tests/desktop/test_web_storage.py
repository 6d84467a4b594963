# The storage client of the web interface on its desktop path, run from the page's own modules inside
# the real host: records put, read, listed and removed, book bytes sent raw and read back, and both
# still there after the program is restarted (the record in app.db, the file in books/<id>.pdf).
import base64
import hashlib
import json

import fixtures
from pdf_files import make_pdf

MODULES = {"storage": "core/storageClient.ts", "records": "core/records.ts", "host": "core/hostPath.ts"}

# Runs steps with the storage client in the page; each step's value or error text comes back.
RUN = """
  const done = arguments[arguments.length - 1];
  const { storage, records } = window.__pageModules;
  const client = storage.storageClient;
  // The bridge sends raw bytes as the body of a POST to its own origin: such calls are recorded here.
  if (!window.__rawCalls) {
    window.__rawCalls = [];
    const original = window.fetch.bind(window);
    window.fetch = (url, init) => {
      const header = init && init.headers && init.headers["X-Varek-Call"];
      if (header) {
        const meta = JSON.parse(decodeURIComponent(header));
        window.__rawCalls.push({ name: meta.cmd, raw: meta.raw, bytesResult: meta.bytesResult,
                                 body: init.body ? init.body.byteLength : 0 });
      }
      return original(url, init);
    };
  }
  const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  const hex = async (bytes) => Array.from(new Uint8Array(await crypto.subtle.digest("SHA-256", bytes)),
                                          (b) => b.toString(16).padStart(2, "0")).join("");
  const fail = (error) => ({ error: String(error && error.message !== undefined ? error.message : error) });
  (async () => {
    const out = {};
    for (const [name, step] of STEPS) {
      try {
        out[name] = await step();
      } catch (error) {
        out[name] = fail(error);
      }
    }
    out.calls = window.__rawCalls.splice(0);
    return out;
  })().then(done, (e) => done(fail(e)));
"""


class StorageClientOnTheHost(fixtures.WebHostTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.pdf = make_pdf(4, "Stored Bytes", filler=1_500_000)

    def page(self, *steps, **kwargs):
        self.load_page_modules(**MODULES)
        # Steps are written into the script: the page policy allows no eval.
        listed = ",\n".join(f"[{json.dumps(name)}, async () => {{ {body} }}]" for name, body in steps)
        return self.session.run(RUN.replace("STEPS", f"[{listed}]"), **kwargs)

    def test_records_and_book_bytes_survive_a_restart(self):
        encoded = base64.b64encode(self.pdf).decode()
        first = self.page(
            ("desktop", "return window.__pageModules.host.onDesktopHost();"),
            ("book", """
              const book = records.makeBook({ title: "  Stored Book ", author: "A. Writer", hash: "AB".repeat(32),
                                              size: 1, pageCount: 4, format: "pdf" });
              await client.put("books", book.id, book);
              return book;"""),
            ("other", """
              await client.put("settings", "preferences", { language: "en", theme: "sepia", goal: 45, reducedMotion: true });
              await client.put("settings", "words", [{ id: "w1" }]);
              await client.remove("settings", "words");
              return [await client.get("settings", "words"), await client.get("books", "no-such-id")].map((v) => v === undefined);"""),
        )
        self.assertTrue(first.get("desktop"), first)
        book = first["book"]
        self.assertNotIn("error", book, book)
        self.assertEqual(first["other"], [True, True], "a removed and a missing record both read as nothing")
        book_id = book["id"]

        # The bytes go to the host as a raw Uint8Array and come back the same.
        files = self.page(
            ("save", f"await client.saveFile({json.dumps(book_id)}, fromBase64({json.dumps(encoded)})); return true;"),
            ("read", f"""
              const bytes = await client.readFile({json.dumps(book_id)});
              return {{ type: Object.prototype.toString.call(bytes), length: bytes.length, sha: await hex(bytes) }};"""),
            ("listed", f"""
              const books = await client.all("books");
              return books.filter((b) => b.id === {json.dumps(book_id)});"""),
            timeout=60,
        )
        self.assertTrue(files["save"], files)
        self.assertEqual(files["read"], {"type": "[object Uint8Array]", "length": len(self.pdf),
                                         "sha": hashlib.sha256(self.pdf).hexdigest()})
        self.assertEqual(files["listed"], [book])
        # The byte result may come back as a message reply or a response body: only the raw upload is
        # fixed here; the Uint8Array above shows the result was not a number array.
        self.assertEqual([call for call in files["calls"] if call["name"] == "file_put"], [
            {"name": "file_put", "raw": [["data", len(self.pdf)]], "bytesResult": False, "body": len(self.pdf)},
        ])

        self.restart()

        # On disk: the record in app.db and the file byte for byte.
        rows = self.db_rows("SELECT title, author, file_path, file_hash, file_size, page_count, data_json FROM books "
                            "WHERE id = ?", (book_id,))
        self.assertEqual(len(rows), 1)
        self.assertEqual(rows[0][:6], ("Stored Book", "A. Writer", f"books/{book_id}.pdf", "ab" * 32, 1, 4))
        self.assertEqual(json.loads(rows[0][6]), book)
        self.assertEqual(self.book_file(book_id), self.pdf)
        # And through the page again.
        after = self.page(
            ("book", f"return client.get('books', {json.dumps(book_id)});"),
            ("preferences", "return client.get('settings', 'preferences');"),
            ("words", "return (await client.get('settings', 'words')) === undefined;"),
            ("sha", f"return hex(await client.readFile({json.dumps(book_id)}));"),
            timeout=60,
        )
        self.assertEqual(after["book"], book)
        self.assertEqual(after["preferences"], {"language": "en", "theme": "sepia", "goal": 45, "reducedMotion": True})
        self.assertTrue(after["words"])
        self.assertEqual(after["sha"], hashlib.sha256(self.pdf).hexdigest())

    def test_removal_and_refusals_reject_with_the_host_text(self):
        book_id = "5b0c8c7e-3f0a-4b5e-9a55-1c2d3e4f5a6b"
        answer = self.page(
            ("book", f"""
              const book = {{ ...records.makeBook({{ title: "Gone", hash: "cd".repeat(32), size: 3, pageCount: 1 }}),
                             id: {json.dumps(book_id)} }};
              await client.put("books", book.id, book);
              await client.saveFile(book.id, new TextEncoder().encode("%PDF-1.4 tiny"));
              await client.remove("books", book.id);
              await client.deleteFile(book.id);
              return {{ record: (await client.get("books", book.id)) === undefined,
                        listed: (await client.all("books")).some((b) => b.id === book.id) }};"""),
            ("read", f"return client.readFile({json.dumps(book_id)});"),
            ("not a pdf", f"return client.saveFile({json.dumps(book_id)}, new TextEncoder().encode('plain words'));"),
            ("bad id", "return client.saveFile('../escape', new TextEncoder().encode('%PDF-1.4'));"),
        )
        self.assertEqual(answer["book"], {"record": True, "listed": False})
        for name in ["read", "not a pdf", "bad id"]:
            with self.subTest(name):
                self.assertIn("error", answer[name], answer[name])
                self.assertTrue(answer[name]["error"], answer[name])
        self.assertFalse(self.db_rows("SELECT id FROM books WHERE id = ?", (book_id,)))
        self.assertEqual(self.invoke("file_get", {"id": book_id}).get("error"), answer["read"]["error"])
