# The statistics dialog inside the real host (WebKitGTK): statistics stored through the host's record
# store open in Uyghur with Uyghur month and weekday names, the activity map runs left to right in
# the right-to-left dialog, and the streak reaches the status bar. A screenshot is left for a look.
import datetime
import json
import os

import fixtures

UYGHUR_MONTHS = ["يانۋار", "فېۋرال", "مارت", "ئاپرېل", "ماي", "ئىيۇن", "ئىيۇل", "ئاۋغۇست", "سېنتەبىر", "ئۆكتەبىر", "نويابىر", "دېكابىر"]
# Monday first, as Python counts weekdays.
UYGHUR_WEEKDAYS = ["دۈ", "سە", "چا", "پە", "جۈ", "شە", "يە"]


def seeded_stats(today, days):
    """Twelve minutes on each of the last `days` days (today included), with one page visit each."""
    stats = {}
    for i in range(days):
        day = today - datetime.timedelta(days=i)
        stats[day.isoformat()] = {"seconds": 720, "pages": [f"book:{i + 1}"]}
    return stats


class StatisticsInTheHost(fixtures.WebHostTestCase):
    def test_uyghur_dates_and_a_left_to_right_map(self):
        today = datetime.date.today()
        preferences = {"language": "ug", "theme": "light", "goal": 30, "reducedMotion": False,
                       "earned": ["streak7", "streak30", "streak100", "hours10", "hours100"]}
        for key, value in (("preferences", preferences), ("stats", seeded_stats(today, 400))):
            answer = self.invoke("store_put", {"collection": "settings", "id": key, "value": json.dumps(value)})
            self.assertEqual(answer, {"ok": None})
        self.restart()
        self.session.wait_for("document.querySelector('.status-streak')?.textContent === '400'")

        self.session.run("document.querySelector('.header-actions button[aria-label=\"ئوقۇش پائالىيىتى\"]').click(); arguments[0]()")
        # The map is measured once its dialog is open and its styles are in: until then every cell is
        # at 0, or an empty inline box.
        state = self.session.wait_for("""document.querySelector('dialog.modal[open] .heatmap-grid') && document.fonts.status === 'loaded'
            && getComputedStyle(document.querySelector('dialog.modal .heatmap-grid')).display === 'grid' && (() => {
            const dialog = document.querySelector('dialog.modal');
            const cells = [...dialog.querySelectorAll('.heatmap-grid > span')];
            const today = cells.filter((cell) => cell.dataset.level !== 'future').pop();
            return {
              intlLocale: new Intl.DateTimeFormat('ug').resolvedOptions().locale,
              dialogDirection: getComputedStyle(dialog).direction,
              mapDirection: getComputedStyle(dialog.querySelector('.heatmap-scroll')).direction,
              cells: cells.length,
              oldestLeft: cells[0].getBoundingClientRect().left,
              newestLeft: cells[cells.length - 1].getBoundingClientRect().left,
              months: [...dialog.querySelectorAll('.heatmap-months span')].map((s) => s.textContent),
              weekdays: [...dialog.querySelectorAll('.week-name')].map((s) => s.textContent),
              todayTitle: today.title,
              tiles: [...dialog.querySelectorAll('.stat-tile strong')].map((s) => Number(s.textContent)),
            };
        })()""")
        print(f"\n  Intl in the host resolves Uyghur dates to {state['intlLocale']!r}")
        self.assertEqual(state["dialogDirection"], "rtl")
        self.assertEqual(state["mapDirection"], "ltr")
        self.assertEqual(state["cells"], 371)
        self.assertLess(state["oldestLeft"], state["newestLeft"])
        self.assertGreaterEqual(len(state["months"]), 12)
        for month in state["months"]:
            self.assertIn(month, UYGHUR_MONTHS)
        self.assertEqual(state["weekdays"][-1], UYGHUR_WEEKDAYS[today.weekday()])
        self.assertEqual(state["weekdays"], [UYGHUR_WEEKDAYS[(today.weekday() - 6 + i) % 7] for i in range(7)])
        self.assertEqual(state["todayTitle"], f"{today.day}-{UYGHUR_MONTHS[today.month - 1]}، {today.year} · 12 مىنۇت")
        # Today's minutes and page, the streaks of 400 days, no books.
        self.assertEqual(state["tiles"], [12, 1, 400, 400, 0, 0])
        self.session.screenshot(os.path.join(fixtures.artefact_dir(), "statistics-ug.png"))
