# The record store and the book files through the real bridge: records outlive a restart of the
# program, and book bytes come back the same whether they travel raw or as arrays of numbers.
import os
import shutil
import tempfile
import unittest

import fixtures
from webdriver import Driver

BOOK_ID = "5c0e6f1a-2b3c-4d5e-8f90-a1b2c3d4e5f6"


def book_record(title):
    return {
        "id": BOOK_ID, "title": title, "author": "", "tags": ["history"], "hash": "ab" * 32, "size": 1234,
        "pageCount": 12, "cover": "", "format": "pdf", "addedAt": "2026-01-01T10:00:00.000Z",
        "lastOpenedAt": "", "favorite": True, "status": "reading", "shelves": [],
        "progress": {"page": 3, "offset": 0.5, "zoom": 1.25, "mode": "continuous", "fit": "width"},
        "bookmarks": [{"page": 2, "label": "ئا"}],
        "annotations": [{"id": "h-1", "page": 3, "text": "يول", "note": "", "color": "yellow",
                         "rects": [{"x": 0.5, "y": 0.25, "width": 0.1, "height": 0.02}],
                         "createdAt": "2026-01-03T10:00:00.000Z"}],
    }


class RecordsSurviveARestart(unittest.TestCase):
    def test_records_written_through_the_bridge_are_there_after_a_restart(self):
        import json
        data_home = tempfile.mkdtemp(prefix="varek-desktop-")
        driver = Driver(dict(os.environ, XDG_DATA_HOME=data_home))
        records = [
            ("books", BOOK_ID, json.dumps(book_record("تارىخ"), ensure_ascii=False)),
            ("settings", "preferences", '{"language":"ug","theme":"dark"}'),
            ("settings", "gone", '"removed before the restart"'),
            ("snapshots", "6d1f7a2b-3c4d-4e5f-9a0b-b1c2d3e4f5a6", '{"bookId":"%s","page":3}' % BOOK_ID),
        ]
        try:
            session = driver.session(fixtures.BINARY, ["--automation", "--minimized"])
            try:
                session.navigate(fixtures.PAGE)
                for collection, key, value in records:
                    answer = session.invoke("store_put", {"collection": collection, "id": key, "value": value})
                    self.assertEqual(answer, {"ok": None}, (collection, key))
                # A later put replaces the earlier version; a delete removes the record.
                records[0] = ("books", BOOK_ID, json.dumps(book_record("يېڭى"), ensure_ascii=False))
                self.assertEqual(session.invoke("store_put", {"collection": "books", "id": BOOK_ID,
                                                              "value": records[0][2]}), {"ok": None})
                self.assertEqual(session.invoke("store_delete", {"collection": "settings", "id": "gone"}),
                                 {"ok": None})
            finally:
                session.close()

            session = driver.session(fixtures.BINARY, ["--automation", "--minimized"])
            try:
                session.navigate(fixtures.PAGE)
                for collection, key, value in records:
                    with self.subTest(collection=collection, key=key):
                        expected = None if key == "gone" else value
                        self.assertEqual(session.invoke("store_get", {"collection": collection, "id": key}),
                                         {"ok": expected})
                self.assertEqual(session.invoke("store_list", {"collection": "settings"}),
                                 {"ok": [records[1][2]]})
                self.assertEqual(session.invoke("store_list", {"collection": "books"}), {"ok": [records[0][2]]})
            finally:
                session.close()
        finally:
            driver.close()
            shutil.rmtree(data_home, ignore_errors=True)


class BookBytes(fixtures.HostTestCase):
    extra_args = ["--minimized"]

    def test_raw_and_number_array_forms_give_the_same_bytes(self):
        script = """
          const [id, done] = arguments;
          const host = window.__VAREK__;
          const data = new Uint8Array(200000);
          for (let i = 0; i < data.length; i++) data[i] = (i * 7919 + (i >> 8)) & 255;
          data.set(new TextEncoder().encode("%PDF-1.7\\n"), 0);
          const same = (a) => a.length === data.length && a.every((v, i) => v === data[i]);
          (async () => {
            const out = [];
            await host.invoke("file_put", { id, data, format: "pdf" });
            const raw = await host.invoke("file_get", { id }, { bytesResult: true });
            const array = await host.invoke("file_get", { id });
            out.push(raw instanceof Uint8Array && same(raw), Array.isArray(array) && same(array));
            // Stored as numbers under the upper-case form of the id: the same file, read back raw.
            await host.invoke("file_put", { id: id.toUpperCase(), data: Array.from(data).reverse(), format: "pdf" }).catch((e) => out.push(String(e)));
            await host.invoke("file_put", { id: id.toUpperCase(), data: Array.from(data), format: "pdf" });
            out.push(same(await host.invoke("file_get", { id }, { bytesResult: true })));
            const empty = await host.invoke("file_put", { id, data: new Uint8Array(0), format: "txt" }).then(
              () => host.invoke("file_get", { id }, { bytesResult: true }));
            out.push(empty instanceof Uint8Array ? empty.length : "not bytes");
            await host.invoke("file_put", { id, data, format: "pdf" });
            done(out);
          })().catch((e) => done(String(e)));
        """
        answer = self.session.run(script, BOOK_ID, timeout=120)
        # Reversed, the data has no PDF marker at its start: refused, the file left as it was.
        self.assertEqual(answer, [True, True, "Invalid or unsupported book format", True, 0])
        path = os.path.join(self.data_home, "org.varek.reader", "books", BOOK_ID + ".pdf")
        with open(path, "rb") as f:
            stored = f.read()
        self.assertEqual(len(stored), 200000)
        self.assertEqual(stored[:9], b"%PDF-1.7\n")
        self.assertEqual(stored[100000], (100000 * 7919 + (100000 >> 8)) & 255)
        self.assertEqual(sorted(os.listdir(os.path.dirname(path))), [BOOK_ID + ".pdf"])


class LargeLists(fixtures.HostTestCase):
    extra_args = ["--minimized"]

    def test_a_list_of_megabytes_and_unusual_letters_arrives_the_same_by_message_and_by_body(self):
        # The library's records come as a response body (largeResult), every other call as a
        # message; both must give the page exactly the texts that were stored.
        script = """
          const done = arguments[0];
          const host = window.__VAREK__;
          const unusual = ['quote " back \\\\ slash', "controls \\u0000\\u0001\\b\\t\\n\\f\\r\\u001f", "delete \\u007f",
            "ئانا تىل", "Şafak çiçek", "book \\ud83d\\udcd6", "separators \\u2028\\u2029", ""];
          const cover = "data:image/jpeg;base64," + "/9j/4AAQSkZJRgABAQ".repeat(800);
          (async () => {
            const texts = unusual.map((text, i) => JSON.stringify({ id: "u" + i, text }));
            for (let i = 0; i < 600; i++) texts.push(JSON.stringify({ id: "b" + i, title: "کىتاب " + i, cover }));
            for (const [i, value] of texts.entries()) await host.invoke("store_put", { collection: "settings", id: "k" + i, value });
            const byBody = await host.invoke("store_list", { collection: "settings" }, { largeResult: true });
            const byMessage = await host.invoke("store_list", { collection: "settings" });
            // The page's own form: the records themselves in one array.
            const values = await host.invoke("store_list", { collection: "settings", records: "values" });
            // In parts of one listing, asked for at once: the same records, each once, in order.
            const parts = await Promise.all([0, 1, 2, 3, 4].map((part) =>
              host.invoke("store_list", { collection: "settings", records: "values", listing: "test", part, parts: 5 })));
            const joined = parts.flat();
            // The program's own page may have stored settings of its own meanwhile.
            const sorted = (list) => list.filter((t) => t.startsWith('{"id":')).sort();
            const same = (list) => JSON.stringify(sorted(list)) === JSON.stringify(sorted(texts));
            const asTexts = values.filter((v) => v && typeof v.id === "string").map((v) => JSON.stringify(v));
            const ours = (list) => JSON.stringify(list.filter((v) => v && typeof v.id === "string"));
            const inOrder = ours(joined) === ours(values);
            done([same(byBody), same(byMessage), same(asTexts), inOrder, sorted(byBody).length, JSON.parse(byBody.find((t) => t.includes('"u5"'))).text]);
          })().catch((e) => done(String(e)));
        """
        answer = self.session.run(script, timeout=180)
        self.assertEqual(answer, [True, True, True, True, 608, "book \U0001F4D6"])


class AnswerAfterAFrame(fixtures.HostTestCase):
    extra_args = ["--minimized"]

    def test_a_large_answer_reaches_the_page_after_a_frame_is_drawn(self):
        # The books' answer comes while the first screen is drawn: the frame goes first.
        script = """
          const done = arguments[0];
          const host = window.__VAREK__;
          (async () => {
            const text = "کىتاب ".repeat(20000);
            for (let i = 0; i < 3; i++) await host.invoke("store_put", { collection: "snapshots", id: "large-" + i, value: JSON.stringify({ id: "large-" + i, text }) });
            let frames = 0;
            const answer = host.invoke("store_list", { collection: "snapshots", records: "values" }, { largeResult: true });
            // The page is busy drawing while the answer arrives.
            for (const start = performance.now(); performance.now() - start < 60; );
            requestAnimationFrame(() => frames++);
            const list = await answer;
            done([list.filter((r) => r.text === text).length, frames]);
          })().catch((e) => done(String(e)));
        """
        self.assertEqual(self.session.run(script, timeout=60), [3, 1])

    def test_a_small_answer_waits_for_no_frame(self):
        # With frames and the hidden window's time-out both held back, a small answer still comes.
        # Held back, a wait for either would never end; the page's own timers may be held meanwhile.
        script = """
          const done = arguments[0];
          const host = window.__VAREK__;
          const frame = window.requestAnimationFrame, timer = window.setTimeout;
          window.requestAnimationFrame = (f) => 0;
          window.setTimeout = (f, ms, ...rest) => ms >= 100 ? 0 : timer(f, ms, ...rest);
          const restore = () => { window.requestAnimationFrame = frame; window.setTimeout = timer; };
          const gaveUp = new Promise((resolve) => timer(() => resolve("never came"), 5000));
          const answer = host.invoke("store_list", { collection: "books", records: "values" }, { largeResult: true });
          Promise.race([answer.then((list) => Array.isArray(list)), gaveUp])
            .then((result) => { restore(); done(result); }, (e) => { restore(); done(String(e)); });
        """
        self.assertEqual(self.session.run(script, timeout=30), True)
