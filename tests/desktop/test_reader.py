# The reader inside the real host: the sample book imported from the welcome screen renders its
# pages in WebKitGTK (engine worker, streamed text content, canvas) and reopens at the place left.
import json
import os
import sqlite3
import time

import test_shell
from test_shell import wait_for

PAGE_STATE = """
  const done = arguments[0];
  const viewport = document.querySelector('.pdf-viewport');
  done({
    top: viewport ? viewport.scrollTop : null,
    pages: [...document.querySelectorAll('.pdf-page.rendered')].map((p) => Number(p.dataset.page)),
    notice: document.querySelector('.resume-notice span')?.textContent ?? null,
  });
"""


class SampleBookInReader(test_shell.ShellTestCase):
    def stored_progress(self):
        db = sqlite3.connect(os.path.join(self.data_home, "org.varek.reader", "app.db"))
        try:
            return db.execute("SELECT current_page, scroll_offset FROM reading_progress").fetchall()
        finally:
            db.close()

    def test_pages_render_and_the_position_holds_after_a_reload(self):
        wait_for(self.session, "document.querySelector('.sample-link') !== null")
        self.session.run("document.querySelector('.sample-link').click(); arguments[0]()")
        wait_for(self.session, "document.querySelector('.pdf-page.rendered[data-page=\"1\"]') !== null", 40)
        page = self.session.run("""
          const done = arguments[0];
          const box = document.querySelector('.pdf-page.rendered[data-page="1"]');
          const canvas = box.querySelector('canvas');
          const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
          let inked = 0;
          for (let i = 0; i < pixels.length; i += 4) if (pixels[i] < 160) inked++;
          const layer = box.querySelector('.textLayer');
          const title = layer.querySelector('span').getBoundingClientRect();
          const frame = box.getBoundingClientRect();
          done({
            canvas: [canvas.width, canvas.height, box.clientWidth],
            inked,
            text: layer.textContent,
            titleCentre: (title.left + title.width / 2 - frame.left) / frame.width,
            // The engine falls back to a worker on the page's own thread when its worker is blocked.
            mainThreadWorker: typeof globalThis.pdfjsWorker !== 'undefined',
          });
        """)
        self.assertFalse(page["mainThreadWorker"])
        self.assertGreater(page["inked"], 5000, "the canvas of page 1 is blank")
        self.assertEqual(page["canvas"][0], page["canvas"][2], "device pixel ratio 1: canvas as wide as the page")
        self.assertIn("ئاستا ئوقۇش سەنئىتى", page["text"])
        # The centred title of the text layer sits over the centre of the page.
        self.assertAlmostEqual(page["titleCentre"], 0.5, delta=0.02)

        self.session.run("document.querySelector('.pdf-viewport').scrollTop = 2500; arguments[0]()")
        wait_for(self.session, "document.querySelector('.pdf-page.rendered[data-page=\"3\"]') !== null")
        left = self.session.run(PAGE_STATE)
        # The reading clock flushes the position to app.db within five seconds.
        deadline = time.time() + 15
        while time.time() < deadline and [row[0] for row in self.stored_progress()] != [2]:
            time.sleep(0.2)
        self.assertEqual([row[0] for row in self.stored_progress()], [2])

        self.reload()
        wait_for(self.session, "document.querySelector('.pdf-page.rendered[data-page=\"2\"]') !== null", 40)
        time.sleep(0.5)
        back = self.session.run(PAGE_STATE)
        self.assertEqual(back["top"], left["top"])
        self.assertEqual(back["notice"], "قايتىپ كەلگىنىڭىزنى قارشى ئالىمىز. سىز 2-بەتتە.")
