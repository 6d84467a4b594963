# Backup benchmark in the real host under Xvfb: a library of BENCH_BOOKS books of BENCH_MB in all is
# exported through the settings dialog and the save dialog, then restored through the open dialog
# into a fresh program with an empty data folder; each step's time and the program's peak resident
# memory (the executable and its web view's processes together) are reported, and the restored
# books are compared byte for byte with the originals. Beside each step, in the same run, the floor: `base64` of the same book
# files into one file plus `sync`, after an untimed `sync`.
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "desktop"))
import x11  # noqa: E402
from webdriver import Driver  # noqa: E402

MB = 1024 * 1024
LIBRARY_MB = int(os.environ.get("BENCH_MB", "300"))
BOOKS = int(os.environ.get("BENCH_BOOKS", "12"))
PAGE = "varek://localhost/index.html"

# Books of pseudo-random bytes behind a PDF header (their Base64 does not shrink), stored through
# the host's own commands, as an import would store them.
SEED = """
  const [count, size, done] = arguments;
  (async () => {
    const host = window.__VAREK__;
    const ids = [];
    for (let i = 0; i < count; i++) {
      const id = "3f2504e0-4f89-41d3-9a0c-" + String(i).padStart(12, "0");
      const bytes = new Uint8Array(size);
      let x = 2463534242 + i;
      const words = new Uint32Array(bytes.buffer, 0, size >> 2);
      for (let j = 0; j < words.length; j++) { x ^= x << 13; x ^= x >>> 17; x ^= x << 5; words[j] = x; }
      bytes.set(new TextEncoder().encode("%PDF-1.7\\n"));
      await host.invoke("file_put", { id, data: bytes, format: "pdf" });
      const book = { id, title: "Book " + i, author: "", tags: [], hash: "", size, pageCount: 100, cover: "",
        addedAt: "2025-01-01T00:00:00.000Z", lastOpenedAt: "", favorite: false,
        progress: { page: 1 + i, offset: 0, zoom: 1, mode: "continuous", fit: "width" }, bookmarks: [],
        annotations: [] };
      await host.invoke("store_put", { collection: "books", id, value: JSON.stringify(book) });
      ids.push(id);
    }
    done(ids);
  })().catch((e) => done({ error: String(e) }));
"""

CLICK = "document.querySelector(arguments[0]).click(); arguments[1](true);"


def interface_text(key):
    """The Uyghur text of a translation key (the interface starts in Uyghur)."""
    with open(os.path.join(REPO, "web", "core", "i18n", "ug.ts"), encoding="utf-8") as f:
        for line in f:
            if line.strip().startswith(key + ":"):
                return json.loads(line.split(":", 1)[1].strip().rstrip(","))
    raise KeyError(key)


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(parent, []).append(int(entry))
    found, stack = [], [pid]
    while stack:
        current = stack.pop()
        found.append(current)
        stack.extend(children.get(current, []))
    return found


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f"{f.read().strip()}:{pid}"
    except OSError:
        return str(pid)


def rss_kib(pid, field="VmRSS"):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


class ProgramMemory:
    """Samples the summed resident memory of the program's process tree every 20 ms."""

    def __init__(self, driver_pid):
        self.driver_pid = driver_pid
        self.peak = 0
        self.running = False
        self.by_process = {}

    def program_pids(self):
        return [p for p in descendants(self.driver_pid) if p != self.driver_pid]

    def __enter__(self):
        # Each process's own high-water mark starts again now (the sum of those bounds the sample).
        for pid in self.program_pids():
            try:
                with open(f"/proc/{pid}/clear_refs", "w") as f:
                    f.write("5")
            except OSError:
                pass
        self.peak = 0
        self.running = True
        self.thread = threading.Thread(target=self.sample, daemon=True)
        self.thread.start()
        return self

    def sample(self):
        while self.running:
            sizes = {p: rss_kib(p) for p in self.program_pids()}
            total = sum(sizes.values())
            if total > self.peak:
                self.peak = total
                self.at_peak = {process_name(p): round(k / 1024) for p, k in sizes.items()}
            time.sleep(0.02)

    def __exit__(self, *exc):
        self.running = False
        self.thread.join()
        self.hwm_sum = sum(rss_kib(p, "VmHWM") for p in self.program_pids())


def report_baseline(memory):
    time.sleep(0.1)
    memory.baseline = memory.peak
    memory.at_baseline = dict(memory.at_peak)


def start(data_home):
    driver = Driver(dict(os.environ, XDG_DATA_HOME=data_home))
    session = driver.session(sys.argv[1], ["--automation"])
    # Seeding 300 MB takes longer than the driver's default 30 s for one script.
    session.call("POST", "/timeouts", {"script": 600_000})
    session.navigate(PAGE)
    session.wait_for("document.querySelector('.app .status-bar') !== null", 60)
    return driver, session


def wait_toast(session, timeout):
    # The page may be busy for a while between two polls; that is time measured, not a failure.
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = session.run("arguments[0](document.querySelector('.toast')?.className)", timeout=timeout)
        if found:
            return found
        time.sleep(0.05)
    raise RuntimeError("no toast within %d s" % timeout)


def export_library(session, driver, path):
    session.run(CLICK, f'.header-actions button[aria-label="{interface_text("settings")}"]')
    session.wait_for("document.querySelector('#settings-backup button.primary') !== null")
    with ProgramMemory(driver.process.pid) as memory:
        report_baseline(memory)
        began = time.time()
        session.run(CLICK, "#settings-backup button.primary")
        # The save dialog is titled with the action chosen.
        while not x11.window_ids(interface_text("backup")):
            time.sleep(0.02)
        built = time.time() - began
        time.sleep(0.5)  # the dialog maps its name field a moment after its window
        if not x11.type_into(interface_text("backup"), path):
            raise RuntimeError("the save dialog could not be typed into")
        answered = time.time()
        toast = wait_toast(session, 900)
        saved = time.time() - answered
    if "error" in toast:
        raise RuntimeError("the export failed: " + session.run("arguments[0](document.querySelector('.toast').innerText)"))
    return built + saved, memory


def restore_library(session, driver, path):
    session.run(CLICK, f'.header-actions button[aria-label="{interface_text("settings")}"]')
    session.wait_for("document.querySelector('#settings-backup button.secondary') !== null")
    with ProgramMemory(driver.process.pid) as memory:
        report_baseline(memory)
        session.run(CLICK, "#settings-backup button.secondary")
        # The host's open dialog, titled with the action chosen; its own time (showing it, typing
        # the path) is not counted: the restore runs from the Return that chose the file.
        answered = x11.answer_file_dialog(interface_text("restore"), path)
        if answered is None:
            raise RuntimeError("the open dialog could not be answered")
        toast = wait_toast(session, 900)
        restored = time.time() - answered
    if "error" in toast:
        raise RuntimeError("the restore failed: " + session.run("arguments[0](document.querySelector('.toast').innerText)"))
    return restored, memory


def floor_seconds(book_paths, out):
    """base64 of the book files into one file, then sync: what writing the backup costs at least."""
    subprocess.run(["sync"], check=True)
    began = time.time()
    with open(out, "wb") as f:
        for path in book_paths:
            subprocess.run(["base64", "-w0", path], stdout=f, check=True)
    subprocess.run(["sync"], check=True)
    took = time.time() - began
    os.remove(out)
    return took


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def main():
    work = tempfile.mkdtemp(prefix="varek-bench-backup-")
    backup = os.path.join(work, "library-backup.json")
    size = LIBRARY_MB * MB // BOOKS
    report = {"books": BOOKS, "library_mb": round(BOOKS * size / MB, 1)}
    try:
        first_home = os.path.join(work, "first")
        driver, session = start(first_home)
        try:
            ids = session.run(SEED, BOOKS, size, timeout=600)
            if isinstance(ids, dict):
                raise RuntimeError(ids["error"])
            session.navigate(PAGE)
            session.wait_for(f"document.querySelector('.library-panel .count-pill')?.textContent === '{BOOKS}'", 60)
            book_paths = [os.path.join(first_home, "org.varek.reader", "books", f"{i}.pdf") for i in ids]
            report["floor_before_export_s"] = round(floor_seconds(book_paths, os.path.join(work, "floor.b64")), 2)
            seconds, memory = export_library(session, driver, backup)
            report["floor_after_export_s"] = round(floor_seconds(book_paths, os.path.join(work, "floor.b64")), 2)
            report["export"] = {"s": round(seconds, 2), "peak_mb": round(memory.peak / 1024), "hwm_sum_mb": round(memory.hwm_sum / 1024), "baseline_mb": round(memory.baseline / 1024), "at_peak": memory.at_peak, "at_baseline": memory.at_baseline}
        finally:
            session.close()
            driver.close()
        report["backup_mb"] = round(os.path.getsize(backup) / MB, 1)
        print(json.dumps(report), file=sys.stderr, flush=True)
        originals = {i: digest(os.path.join(first_home, "org.varek.reader", "books", f"{i}.pdf")) for i in ids}
        floor_books = os.path.join(work, "floor-books")
        shutil.move(os.path.join(first_home, "org.varek.reader", "books"), floor_books)
        book_paths = [os.path.join(floor_books, f"{i}.pdf") for i in ids]
        shutil.rmtree(first_home, ignore_errors=True)

        second_home = os.path.join(work, "second")
        driver, session = start(second_home)
        try:
            report["floor_before_restore_s"] = round(floor_seconds(book_paths, os.path.join(work, "floor.b64")), 2)
            seconds, memory = restore_library(session, driver, backup)
            report["floor_after_restore_s"] = round(floor_seconds(book_paths, os.path.join(work, "floor.b64")), 2)
            report["restore"] = {"s": round(seconds, 2), "peak_mb": round(memory.peak / 1024), "hwm_sum_mb": round(memory.hwm_sum / 1024), "baseline_mb": round(memory.baseline / 1024), "at_peak": memory.at_peak, "at_baseline": memory.at_baseline}
        finally:
            session.close()
            driver.close()
        restored = {i: digest(os.path.join(second_home, "org.varek.reader", "books", f"{i}.pdf")) for i in ids}
        report["books_identical"] = restored == originals
    finally:
        shutil.rmtree(work, ignore_errors=True)
    # The floor of a step is the mean of the runs just before and just after it.
    for step in ("export", "restore"):
        floor = (report[f"floor_before_{step}_s"] + report[f"floor_after_{step}_s"]) / 2
        report[step]["floor_s"] = round(floor, 2)
        report[step]["times_floor"] = round(report[step]["s"] / floor, 2)
        report[step]["above_idle_mb"] = report[step]["peak_mb"] - report[step]["baseline_mb"]
    report["load_average"] = os.getloadavg()
    report["goals"] = {
        f"{step}_{goal}": ok
        for step in ("export", "restore")
        for goal, ok in (("at_most_3x_floor", report[step]["times_floor"] <= 3),
                         ("at_most_256_mb_above_idle", report[step]["above_idle_mb"] <= 256))
    }
    print(json.dumps(report, indent=2))


if __name__ == "__main__":
    main()
