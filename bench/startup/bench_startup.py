"""Start-up benchmark: runs the application and the platform's floor in turn, each from a fresh
data folder, under the frame watcher, and prints medians with their spread as one JSON report.

    bench_startup.py WATCHER FLOOR BINARY [--runs N] [--books N] [--shots DIR] [--memory-seconds S]
"""
import argparse
import base64
import json
import os
import re
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import uuid
from pathlib import Path

import memory

here = Path(__file__).resolve().parent
schema_source = here.parent.parent / "host" / "src" / "schema.cpp"


def app_schema():
    # The host's own schema text, so the seeded file is the one the program would have made.
    text = schema_source.read_text()
    return re.search(r'R"sql\((.*?)\)sql"', text, re.S).group(1)


def cover_jpeg(folder):
    # One real 200 px cover (a JPEG like an imported book's); each book gets its own copy of it,
    # told apart by a comment segment, so the web view decodes each as a distinct image.
    path = folder / "cover.jpg"
    subprocess.run(["convert", "-size", "200x283", "plasma:fractal", "-quality", "80", str(path)], check=True,
                   capture_output=True)
    return path.read_bytes()


def seed_library(folder, count, cover):
    data = folder / "org.varek.reader"
    data.mkdir(parents=True)
    db = sqlite3.connect(data / "app.db")
    db.executescript(app_schema())
    authors = ["Mira Stone", "Yusuf Khas Hajib", "زوردۇن سابىر", "Abdurehim Otkur", "Elif Şafak"]
    words = ["calm", "river", "ئانا", "يۇرت", "night", "garden", "kitab", "bilim", "light", "road"]
    for i in range(count):
        book_id = str(uuid.UUID(int=i + 1, version=4))
        note = f"book {i}".encode()
        jpeg = cover[:2] + b"\xff\xfe" + (len(note) + 2).to_bytes(2, "big") + note + cover[2:]
        pages = 20 + (i * 37) % 600
        record = {
            "id": book_id, "title": f"{words[i % 10]} {words[(i * 7) % 10]} {i}", "author": authors[i % 5],
            "tags": [words[(i * 3) % 10]], "hash": f"{i:064x}", "size": 1_000_000 + i, "pageCount": pages,
            "cover": "data:image/jpeg;base64," + base64.b64encode(jpeg).decode(), "format": "pdf",
            "addedAt": f"2025-01-01T00:{i // 60 % 60:02d}:{i % 60:02d}.000Z", "lastOpenedAt": "",
            "favorite": i % 10 == 0,
            "progress": {"page": 1 + i % pages, "offset": 0, "zoom": 1, "mode": "continuous", "fit": "width"},
            "bookmarks": [], "annotations": [], "status": "want", "shelves": [],
        }
        db.execute("INSERT INTO books (id, title, author, file_path, file_hash, file_size, page_count, added_at,"
                   " is_favorite, data_json) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   (book_id, record["title"], record["author"], f"books/{book_id}.pdf", record["hash"],
                    record["size"], pages, record["addedAt"], int(record["favorite"]), json.dumps(record, ensure_ascii=False)))
    db.commit()
    db.close()


def watch(watcher, program, data_home, shots, name):
    env = dict(os.environ, XDG_DATA_HOME=str(data_home))
    command = [watcher, "--settle", "2500", "--limit", "60000"]
    if shots:
        command += ["--save-first", str(shots / f"{name}-first.ppm"), "--save-last", str(shots / f"{name}-last.ppm")]
    out = subprocess.run(command + ["--"] + program, env=env, capture_output=True, text=True, timeout=120)
    line = [l for l in out.stdout.splitlines() if l.startswith("{")]
    if not line:
        raise RuntimeError(f"the watcher printed no report: {out.stderr[-2000:]}")
    return json.loads(line[-1])


def load_average():
    return [round(x, 2) for x in os.getloadavg()]


def summary(values):
    values = [v for v in values if v is not None and v >= 0]
    if not values:
        return None
    return {"median": round(statistics.median(values), 1), "min": round(min(values), 1), "max": round(max(values), 1)}


def ratio_summary(ratios):
    found = summary([r * 1000 for r in ratios])
    return {k: round(v / 1000, 2) for k, v in found.items()} if found else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("watcher")
    parser.add_argument("floor")
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--books", type=int, default=1000)
    parser.add_argument("--shots", type=Path)
    parser.add_argument("--out", type=Path, help="also write the report to this file")
    parser.add_argument("--memory-seconds", type=float, default=20.0,
                        help="after each run's timed starts, each kind once more for its memory (0: none)")
    parser.add_argument("--first-start", action="store_true",
                        help="every start from a data folder no start has used (default: one used by one start)")
    parser.add_argument("--against", type=Path,
                        help="another build, started in turn in the same runs (its kinds end in -against)")
    args = parser.parse_args()
    scratch = Path(tempfile.mkdtemp(prefix="startup-bench-"))
    if args.shots:
        args.shots.mkdir(parents=True, exist_ok=True)
    try:
        cover = cover_jpeg(scratch)
        # A discarded round warms the file cache and the font cache; the app's window gives the size.
        warm = watch(args.watcher, [args.binary], scratch / "warm-app", None, "warm")
        size = [str(warm["width"]), str(warm["height"])]
        watch(args.watcher, [args.floor] + size, scratch / "warm-floor", None, "warm")
        if args.against:
            watch(args.watcher, [str(args.against)], scratch / "warm-against", None, "warm")
        kinds = {"floor": [], "empty": [], "library": []}
        if args.against:
            kinds.update({"empty-against": [], "library-against": []})
        memories = {kind: [] for kind in kinds}
        load = [load_average()]

        def program_of(kind):
            if kind == "floor":
                return [args.floor] + size
            return [str(args.against) if kind.endswith("-against") else args.binary]

        # A returning reader's data folder: the library, and what one earlier start of the same
        # program left beside it (the web view's data and local storage among it).
        templates = {}

        def template(kind):
            if kind not in templates:
                home = scratch / f"template-{kind}"
                home.mkdir()
                if kind.startswith("library"):
                    seed_library(home, args.books, cover)
                if not args.first_start:
                    watch(args.watcher, program_of(kind), home, None, "template")
                templates[kind] = home
            return templates[kind]

        def prepared(kind, name):
            home = scratch / name
            shutil.copytree(template(kind), home, symlinks=True)
            return home, program_of(kind)

        for run in range(args.runs):
            for kind in kinds:
                home, program = prepared(kind, f"{kind}-{run}")
                shots = args.shots if run == 0 else None
                kinds[kind].append(watch(args.watcher, program, home, shots, kind))
                shutil.rmtree(home, ignore_errors=True)
            # Apart from the timed starts, so that sampling never slows them.
            for kind in kinds if args.memory_seconds > 0 else ():
                home, program = prepared(kind, f"{kind}-{run}-memory")
                env = dict(os.environ, XDG_DATA_HOME=str(home))
                memories[kind].append(memory.measure(program, env, args.memory_seconds))
                shutil.rmtree(home, ignore_errors=True)
            load.append(load_average())
            print(f"run {run + 1}: " + ", ".join(
                f"{k} {v[-1]['first_interface']:.0f}/{v[-1]['complete']:.0f} ms" for k, v in kinds.items()),
                file=sys.stderr)
        report = {"runs": args.runs, "binary": args.binary, "against": str(args.against or ""), "books": args.books,
                  "first_start": args.first_start,
                  "window": size, "load_average": load, "memory_seconds": args.memory_seconds}
        for kind, results in kinds.items():
            report[kind] = {
                "mapped_ms": summary([r["mapped"] for r in results]),
                "first_interface_ms": summary([r["first_interface"] for r in results]),
                "listed_ms": summary([r["complete"] for r in results]),
                "settled_ms": summary([r["settled"] for r in results]),
                "unsettled_runs": sum(1 for r in results if r["settled_for"] < 2500),
                "peak_memory_mb": summary([m["peak_mb"] for m in memories[kind]]),
                "settled_memory_mb": summary([m["settled_mb"] for m in memories[kind]]),
            }
        for kind in (k for k in kinds if k != "floor"):
            ratios = [a["first_interface"] / f["first_interface"] for a, f in zip(kinds[kind], kinds["floor"])
                      if a["first_interface"] > 0 and f["first_interface"] > 0]
            report[kind]["first_interface_over_floor"] = ratio_summary(ratios)
            # The complete first screen against the floor's complete page, run by run.
            listed = [a["complete"] / f["complete"] for a, f in zip(kinds[kind], kinds["floor"])
                      if a["complete"] > 0 and f["complete"] > 0]
            report[kind]["listed_over_floor"] = ratio_summary(listed)
        text = json.dumps(report, indent=2)
        print(text)
        if args.out:
            args.out.write_text(text + "\n")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
