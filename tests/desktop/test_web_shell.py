# The shell inside the real host: it starts in Uyghur, right to left, with its Uyghur title and font;
# it loads the library through the host's commands; and a reading position changed just before the
# window is asked to close is in app.db once the program has ended (the close-request hook flushes).
import json
import os
import time
import uuid

import fixtures
import x11

WINDOW_TITLE = "Varek Lumo"
UYGHUR_TITLE = "ئاستا ئوقۇش سەنئىتى"

# The shell's own state store, found through the store hooks of its mounted components (each keeps
# the store it reads beside its selector), so a test can do what a later screen will do.
FIND_STORE = """
  const root = document.getElementById("root");
  const key = Object.keys(root).find((k) => k.startsWith("__reactContainer$"));
  const pending = [root[key]];
  let store = null;
  while (pending.length && !store) {
    const fiber = pending.pop();
    if (!fiber) continue;
    for (let hook = fiber.memoizedState; hook && typeof hook === "object" && "next" in hook; hook = hook.next) {
      const kept = hook.memoizedState;
      const api = Array.isArray(kept) && Array.isArray(kept[1]) ? kept[1][0] : null;
      if (api && typeof api.getState === "function" && typeof api.getState().setProgress === "function") {
        store = api;
        break;
      }
    }
    pending.push(fiber.child, fiber.sibling);
  }
"""


def book_record(book_id, title, page_count):
    return {
        "id": book_id, "title": title, "author": "Varek Studio", "tags": [], "hash": "0f" * 32, "size": 1572864,
        "pageCount": page_count, "cover": "", "format": "pdf", "addedAt": "2026-12-01T08:00:00.000Z",
        "lastOpenedAt": "", "favorite": False,
        "progress": {"page": 1, "offset": 0, "zoom": 1, "mode": "continuous", "fit": "width"},
        "bookmarks": [], "annotations": [],
    }


class ShellStartsInUyghur(fixtures.WebHostTestCase):
    def test_uyghur_right_to_left_with_its_title_and_font(self):
        self.wait_for_shell()
        state = self.session.wait_for("""document.fonts.status === "loaded" && {
            lang: document.documentElement.lang, dir: document.documentElement.dir, title: document.title,
            welcome: document.querySelector(".welcome-screen") !== null,
            family: getComputedStyle(document.body).fontFamily,
            ukij: document.fonts.check('16px "UKIJ Ekran"', "ئۇ"),
            start: getComputedStyle(document.querySelector(".welcome-screen h1, .welcome-screen h2")).direction,
        }""")
        self.assertEqual(state["lang"], "ug")
        self.assertEqual(state["dir"], "rtl")
        self.assertEqual(state["title"], "Varek Lumo")
        self.assertTrue(state["welcome"])
        self.assertRegex(state["family"], r'^"?UKIJ Ekran"?')
        self.assertTrue(state["ukij"], "UKIJ Ekran is loaded")
        self.assertEqual(state["start"], "rtl")
        self.session.screenshot(os.path.join(fixtures.artefact_dir(), "shell-ug.png"))


class ShellLoadsAndFlushesThroughTheHost(fixtures.WebHostTestCase):
    def page_state(self):
        """What the page shows when its window stays: its toasts and whether the store knows of a failed write."""
        try:
            return self.session.run(FIND_STORE + """
              const done = arguments[0];
              done({ toasts: Array.from(document.querySelectorAll(".toast"), (t) => t.innerText),
                     persistenceError: store ? store.getState().persistenceError : "no store",
                     visible: document.visibilityState });
            """, timeout=10)
        except Exception as error:  # the page itself may be gone
            return f"page not reachable: {error}"

    def test_seeded_book_shows_and_a_position_is_saved_on_close(self):
        book_id = str(uuid.uuid4())
        record = book_record(book_id, UYGHUR_TITLE, 12)
        answer = self.invoke("store_put", {"collection": "books", "id": book_id, "value": json.dumps(record)})
        self.assertEqual(answer, {"ok": None})
        self.restart()
        cards = self.session.wait_for("Array.from(document.querySelectorAll('.book-card'), (c) => c.innerText)")
        self.assertEqual(len(cards), 1)
        self.assertIn(UYGHUR_TITLE, cards[0])
        self.session.screenshot(os.path.join(fixtures.artefact_dir(), "shell-ug-library.png"))

        # A position change: once flushed, the card redraws its progress (an inline size the page
        # policy must let through).
        changed = self.session.run(FIND_STORE + f"""
          const done = arguments[0];
          if (!store) return done("no store");
          window.__violations = [];
          document.addEventListener("securitypolicyviolation", (e) => window.__violations.push(e.effectiveDirective));
          store.getState().setProgress({json.dumps(book_id)}, {{ page: 7 }});
          store.getState().flush().then(() => requestAnimationFrame(() => requestAnimationFrame(() => {{
            const fill = document.querySelector(".book-progress-fill");
            done({{ page: store.getState().books[0].progress.page, size: fill.style.inlineSize,
                    drawn: fill.getBoundingClientRect().width > 0, violations: window.__violations }});
          }})), (e) => done(String(e)));
        """)
        self.assertEqual(changed, {"page": 7, "size": "55%", "drawn": True, "violations": []})
        # Another change, and at once a close request comes from the window manager.
        moved = self.session.run(FIND_STORE + f"""
          store.getState().setProgress({json.dumps(book_id)}, {{ page: 9 }});
          arguments[0](store.getState().position);
        """)
        self.assertEqual(moved["progress"]["page"], 9)
        self.assertGreater(x11.request_close(WINDOW_TITLE), 0)
        deadline = time.time() + 20
        while x11.window_ids(WINDOW_TITLE) and time.time() < deadline:
            time.sleep(0.1)
        if x11.window_ids(WINDOW_TITLE):
            self.fail(f"the window closes once the data are safe; it stayed, and its page shows {self.page_state()}")

        rows = self.db_rows("SELECT data_json FROM books WHERE id = ?", (book_id,))
        self.assertEqual(json.loads(rows[0][0])["progress"]["page"], 9)
        self.assertEqual(self.db_rows("SELECT current_page FROM reading_progress WHERE book_id = ?", (book_id,)), [(9,)])
