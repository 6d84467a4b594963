# Times the import of the benchmark PDFs inside the real desktop host (WebKitGTK, the file stored
# through file_put's raw body into books/<id>.pdf, the record through store_put): from the file
# chooser's change event until the status bar shows the new book, beside the time to read the file.
# Usage (from the repository root, after building): bench/import/host.sh [--runs N] [--save]
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "desktop"))
from webdriver import Driver  # noqa: E402

BOOKS = [{"name": "300 pages", "pages": 300}, {"name": "100 MB", "pages": 300, "bytes": 100 * 1048576}]
TARGET_MS = {"100 MB": 3000}

WATCH = """
  const done = arguments[0];
  window.addEventListener("change", () => (window.__benchStart = performance.now()), true);
  new MutationObserver(() => {
    if (window.__benchStart !== undefined && window.__benchEnd === undefined &&
        document.querySelector(".status-bar .status-size")) window.__benchEnd = performance.now();
  }).observe(document.body, { subtree: true, childList: true });
  done(true);
"""

READ = """
  const done = arguments[0];
  const start = performance.now();
  document.getElementById("bench-read").files[0].arrayBuffer()
    .then((buffer) => done(buffer.byteLength > 0 ? performance.now() - start : -1), (e) => done(String(e)));
"""


def write_pdf(path, book):
    script = ("import { writeBenchPdf } from " + json.dumps(os.path.join(HERE, "benchPdfs.mjs")) + ";"
              f"console.log(await writeBenchPdf({json.dumps(path)}, {json.dumps(book)}));")
    run = subprocess.run(["node", "--input-type=module", "-e", script], capture_output=True, text=True, check=True)
    return int(run.stdout.strip())


def measure(binary, path):
    """One import into an empty library of a fresh program: (import ms, read ms)."""
    data_home = tempfile.mkdtemp(prefix="varek-bench-")
    driver = Driver(dict(os.environ, XDG_DATA_HOME=data_home))
    session = None
    try:
        session = driver.session(binary, ["--automation"])
        session.navigate("varek://localhost/index.html")
        session.wait_for("document.querySelector('.welcome-screen') !== null")
        session.run(WATCH)
        session.choose_file("input[type=file][multiple]", path)
        session.wait_for("window.__benchEnd !== undefined", timeout=120, interval=0.05)
        import_ms = session.run("arguments[0](window.__benchEnd - window.__benchStart)")
        session.run("""const input = document.createElement("input"); input.type = "file"; input.id = "bench-read";
                       document.body.append(input); arguments[0](true);""")
        session.choose_file("#bench-read", path)
        read_ms = session.run(READ, timeout=60)
        stored = os.listdir(os.path.join(data_home, "org.varek.reader", "books"))
        if len(stored) != 1 or os.path.getsize(os.path.join(data_home, "org.varek.reader", "books", stored[0])) != os.path.getsize(path):
            raise RuntimeError(f"expected one stored book of the file's size, found {stored}")
        return round(import_ms), round(read_ms)
    finally:
        if session:
            session.close()
        driver.close()
        shutil.rmtree(data_home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--save", action="store_true")
    parser.add_argument("--binary", default=os.path.join(REPO, "build", "varek-reader"))
    args = parser.parse_args()
    baseline_path = os.path.join(HERE, "baseline.json")
    with open(baseline_path) as f:
        baseline = json.load(f)
    work = tempfile.mkdtemp(prefix="import-bench-")
    over = False
    try:
        print("book        size      import median  runs (ms)                      read median  target")
        host = {}
        for book in BOOKS:
            path = os.path.join(work, book["name"].replace(" ", "-") + ".pdf")
            size = write_pdf(path, book)
            measure(args.binary, path)  # warm-up: file caches, the first compilations
            results = [measure(args.binary, path) for _ in range(args.runs)]
            import_ms = statistics.median_low([r[0] for r in results])
            read_ms = statistics.median_low([r[1] for r in results])
            target = TARGET_MS.get(book["name"])
            over = over or (target is not None and import_ms > target)
            runs = [r[0] for r in results]
            print(f"{book['name']:<10} {size / 1048576:6.1f} MB {import_ms:9}      {', '.join(map(str, runs)):<30} "
                  f"{read_ms:8}     {target or '-':>6}{'  OVER TARGET' if target and import_ms > target else ''}")
            host[book["name"]] = {"importMs": import_ms, "readMs": read_ms, "runs": runs, "bytes": size,
                                  **({"targetMs": target} if target else {})}
        if args.save:
            webkit = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libwebkit2gtk-4.1-0"],
                                    capture_output=True, text=True).stdout.strip()
            baseline["host"] = {"measuredOn": f"{__import__('datetime').date.today()}, WebKitGTK {webkit}", **host}
            with open(baseline_path, "w") as f:
                f.write(json.dumps(baseline, indent=2, ensure_ascii=False) + "\n")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if over else 0)


if __name__ == "__main__":
    main()
