# The focus timer and the word book inside the real host: the timer opened from the reader is
# dragged (the pointer captured by WebKitGTK) and moved with the keys, and its place is kept in the
# web view's own storage across a restart; words stored in app.db are reviewed and the answer is
# written back to app.db.
import json
import time

import fixtures
from test_shell import wait_for

WORD = {
    "id": "0b9c6c8e-3c3e-4c55-9d0e-2f6a3f1d7a11", "text": "kitab", "meaning": "book", "context": "Bu kitab.",
    "bookTitle": "Tales", "page": 2, "createdAt": "2026-01-05T10:00:00.000Z", "box": 0, "due": "2026-01-05",
}

TIMER_BOX = """
  const done = arguments[arguments.length - 1];
  const panel = document.querySelector('[role="timer"]');
  const box = panel ? panel.getBoundingClientRect() : null;
  done(box && { x: box.x, y: box.y, width: box.width, height: box.height,
                saved: JSON.parse(localStorage.getItem("focusTimer:position")) });
"""


class FocusTimerAndWordBook(fixtures.WebHostTestCase):
    def put(self, collection, key, value):
        answer = self.invoke("store_put", {"collection": collection, "id": key, "value": json.dumps(value)})
        self.assertEqual(answer, {"ok": None})

    def click(self, selector):
        self.session.run(f"document.querySelector({json.dumps(selector)}).click(); arguments[0](true);")

    def element(self, selector):
        found = self.session.call("POST", "/element", {"using": "css selector", "value": selector})
        return next(iter(found.values()))

    def open_timer(self):
        wait_for(self.session, "document.querySelector('.pdf-page.rendered[data-page=\"1\"]') !== null", 40)
        self.click('button[aria-label="Focus timer"]')
        wait_for(self.session, "document.querySelector('[role=\"timer\"]') !== null")
        return self.session.run(TIMER_BOX)

    def stored_words(self):
        rows = self.db_rows("SELECT value FROM settings WHERE key = 'words'")
        return json.loads(rows[0][0]) if rows else None

    def test_timer_place_across_a_restart_and_a_review_written_to_app_db(self):
        self.wait_for_shell()
        self.put("settings", "preferences", {"language": "en", "theme": "light", "goal": 30, "reducedMotion": False})
        self.put("settings", "words", [WORD])
        # A reload loads the store again from app.db; the restart below is what the place must outlive.
        self.session.navigate(fixtures.PAGE)
        self.wait_for_shell()
        wait_for(self.session, "document.documentElement.lang === 'en' && document.querySelector('.sample-link')")
        self.click(".sample-link")

        start = self.open_timer()
        self.assertIsNone(start["saved"])
        self.assertEqual(start["width"], 248)
        # A drag on the header with the real pointer; the header keeps the pointer it captured.
        header = self.element(".focus-timer .timer-header")
        self.session.call("POST", "/actions", {"actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [
                {"type": "pointerMove", "origin": {"element-6066-11e4-a52e-4f735466cecf": header}, "x": 0, "y": 0},
                {"type": "pointerDown", "button": 0},
                {"type": "pointerMove", "origin": "pointer", "x": -200, "y": -150, "duration": 100},
                {"type": "pointerUp", "button": 0},
            ],
        }]})
        self.session.call("DELETE", "/actions")
        dragged = self.session.run(TIMER_BOX)
        self.assertEqual((dragged["x"], dragged["y"]), (round(start["x"]) - 200, round(start["y"]) - 150))
        self.assertEqual(dragged["saved"], {"x": dragged["x"], "y": dragged["y"]})

        # Shift+ArrowUp typed on the drag handle: 50 px up, saved.
        handle = self.element(".focus-timer .timer-handle")
        self.session.call("POST", f"/element/{handle}/value", {"text": "\ue008\ue013\ue000"})
        moved = self.session.run(TIMER_BOX)
        self.assertEqual((moved["x"], moved["y"]), (dragged["x"], dragged["y"] - 50))
        self.assertEqual(moved["saved"], {"x": moved["x"], "y": moved["y"]})

        # A reading phase turns focus mode on.
        self.click(".focus-timer .timer-main")
        wait_for(self.session, "document.querySelector('.app.focus-mode') !== null")

        self.restart()
        again = self.open_timer()
        self.assertEqual((again["x"], again["y"]), (moved["x"], moved["y"]))
        self.assertEqual(again["saved"], moved["saved"])

        # The word from app.db is due: known, it moves to box 1 in app.db.
        self.click('button[aria-label="Word book"]')
        wait_for(self.session, "document.querySelector('.word-card .word-text')?.textContent === 'kitab'")
        self.session.run("""
          const done = arguments[0];
          const tab = [...document.querySelectorAll('[role="tab"]')].find((t) => t.textContent === 'Review (1)');
          tab.click();
          setTimeout(() => {
            [...document.querySelectorAll('.review-card button')].find((b) => b.textContent === 'Show meaning').click();
            setTimeout(() => {
              [...document.querySelectorAll('.review-card button')].find((b) => b.textContent === 'I know it').click();
              done(true);
            }, 0);
          }, 0);
        """)
        deadline = time.time() + 10
        while time.time() < deadline and (self.stored_words() or [{}])[0].get("box") != 1:
            time.sleep(0.2)
        [stored] = self.stored_words()
        self.assertEqual({k: v for k, v in stored.items() if k not in ("box", "due")},
                         {k: v for k, v in WORD.items() if k not in ("box", "due")})
        self.assertEqual(stored["box"], 1)
        self.assertGreater(stored["due"], WORD["due"])
