# Crash safety: the real executable streams record puts and book-file writes through the bridge and
# is killed with SIGKILL at random moments; afterwards the database is whole, every put the page saw
# acknowledged is there, and no book file under its final name is partial.
# VAREK_CRASH_RUNS sets the number of kills (20 by default; more for a longer soak by hand).
import os
import random
import re
import shutil
import signal
import sys
import sqlite3
import tempfile
import threading
import time
import unittest

import fixtures
from webdriver import Driver

BOOK_IDS = ["7a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4%d" % n for n in range(3)]

# Each call of the page: a few puts in a row and one book file, answering what was acknowledged.
STREAM = """
  const [run, step, bookId, done] = arguments;
  const host = window.__VAREK__;
  const acked = [];
  const book = (version) => {
    const size = 262144 + (version % 5) * 65536;
    const data = new Uint8Array(size);
    for (let i = 0; i < size; i++) data[i] = (i * 31 + version) & 255;
    data.set(new TextEncoder().encode("%PDF-1.7\\nv=" + String(version).padStart(8, "0") + "\\n"), 0);
    return data;
  };
  (async () => {
    for (let i = 0; i < 4; i++) {
      const key = `crash-${run}-${step}-${i}`;
      await host.invoke("store_put", { collection: "settings", id: key, value: JSON.stringify({ run, step, i }) });
      acked.push(key);
    }
    const version = run * 100000 + step;
    await host.invoke("file_put", { id: bookId, data: book(version), format: "pdf" });
    done({ acked, version });
  })().catch((e) => done({ acked, error: String(e) }));
"""


def expected_book(version):
    size = 262144 + (version % 5) * 65536
    data = bytearray(((i * 31 + version) & 255) for i in range(size))
    head = b"%%PDF-1.7\nv=%08d\n" % version
    data[:len(head)] = head
    return bytes(data)


class KilledWhileWriting(unittest.TestCase):
    def test_kills_at_random_moments_lose_nothing_acknowledged(self):
        runs = int(os.environ.get("VAREK_CRASH_RUNS", "20"))
        seed = int(os.environ.get("VAREK_CRASH_SEED", str(int(time.time()))))
        rng = random.Random(seed)
        data_home = tempfile.mkdtemp(prefix="varek-crash-")
        driver = Driver(dict(os.environ, XDG_DATA_HOME=data_home))
        acked = set()
        versions = {book_id: set() for book_id in BOOK_IDS}
        kills = 0
        try:
            for run in range(runs):
                session = driver.session(fixtures.BINARY, ["--automation", "--minimized"])
                session.navigate(fixtures.PAGE)
                pids = driver.programs()
                self.assertEqual(len(pids), 1, f"seed {seed}")
                delay = rng.uniform(0.0, 0.8)
                timer = threading.Timer(delay, os.kill, (pids[0], signal.SIGKILL))
                step = 0
                try:
                    while True:
                        # The kill is timed from the first answered call, not from the page load, so
                        # that a slow machine still kills in the middle of the writes.
                        if step == 1:
                            timer.start()
                        book_id = BOOK_IDS[step % len(BOOK_IDS)]
                        # Every version sent may be the one on disk, even when its answer never came.
                        versions[book_id].add(run * 100000 + step)
                        answer = session.run(STREAM, run, step, book_id, timeout=15)
                        acked.update(answer["acked"])
                        if "error" in answer:
                            break
                        step += 1
                except Exception:
                    pass  # the program died under the call
                if not timer.is_alive() and not timer.finished.is_set():
                    timer.start()  # the first call failed: kill all the same
                timer.join()
                kills += 1
                session.close()
        finally:
            driver.close()
        try:
            self.assertEqual(kills, runs)
            self.assertGreater(len(acked), runs, f"seed {seed}: too few puts were acknowledged")
            folder = os.path.join(data_home, "org.varek.reader")
            db = sqlite3.connect(os.path.join(folder, "app.db"))
            try:
                self.assertEqual(db.execute("PRAGMA integrity_check").fetchall(), [("ok",)], f"seed {seed}")
                stored = {key for (key,) in db.execute("SELECT key FROM settings WHERE key LIKE 'crash-%'")}
            finally:
                db.close()
            self.assertEqual(acked - stored, set(), f"seed {seed}: acknowledged puts are missing")
            books = os.path.join(folder, "books")
            print(f"\ncrash safety: seed {seed}, {kills} kills, {len(acked)} puts acknowledged, "
                  f"{sum(len(v) for v in versions.values())} book writes sent, on disk {sorted(os.listdir(books))}",
                  file=sys.stderr)
            for name in os.listdir(books):
                if not name.endswith(".pdf"):
                    self.assertTrue(name.endswith(".pending"), name)
                    continue
                book_id = name[:-4]
                with self.subTest(book=book_id):
                    with open(os.path.join(books, name), "rb") as f:
                        content = f.read()
                    found = re.match(rb"%PDF-1\.7\nv=(\d{8})\n", content)
                    self.assertIsNotNone(found, f"seed {seed}: {name} has no header")
                    version = int(found.group(1))
                    self.assertIn(version, versions[book_id], f"seed {seed}")
                    self.assertEqual(content, expected_book(version), f"seed {seed}: {name} is partial")
        finally:
            shutil.rmtree(data_home, ignore_errors=True)
