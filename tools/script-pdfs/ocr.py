#!/usr/bin/python3
# Makes the Uyghur pages of the browser's and LibreOffice's fixtures into scans with an OCR text
# layer, as readers get them: rendered at 300 dpi, then Tesseract's own PDF and OCRmyPDF's output.
# Writes ocr.json beside them: what each page's layer holds and the pages each query stands on.
# Usage: /usr/bin/python3 tools/script-pdfs/ocr.py web/reader/pdfText/fixtures  (needs pdftoppm,
# pdftotext, tesseract with tesseract-ocr-uig, ocrmypdf; img2pdf and pikepdf come with ocrmypdf)
import json
import os
import re
import subprocess
import sys
import tempfile

import img2pdf
import pikepdf

HERE = os.path.dirname(os.path.abspath(__file__))
BOOK = json.load(open(os.path.join(HERE, "..", "..", "web", "reader", "pdfText", "fixtures", "book.json"), encoding="utf-8"))
# The pages written in Uyghur; the model reads no Latin page.
PAGES = 2
DPI = 300
ARABIC = re.compile("[\u0600-\u06ff]")
LEFT = re.compile("[0-9A-Za-z\u00c0-\u024f]")
# One thread each: the OCR engine's own threads only slow a shared machine down.
QUIET = dict(os.environ, OMP_THREAD_LIMIT="1")


def scan(source, work, name):
    subprocess.run(["pdftoppm", "-r", str(DPI), "-mono", "-png", "-f", "1", "-l", str(PAGES), source,
                    os.path.join(work, name)], check=True)
    return sorted(os.path.join(work, f) for f in os.listdir(work) if f.startswith(name + "-") and f.endswith(".png"))


def tesseract(source, out, work):
    images = scan(source, work, "tess")
    listing = os.path.join(work, "images.txt")
    open(listing, "w").write("\n".join(images) + "\n")
    subprocess.run(["tesseract", listing, out[:-4], "-l", "uig", "pdf"], check=True, env=QUIET,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def ocrmypdf(source, out, work):
    images = scan(source, work, "scan")
    scanned = os.path.join(work, "scanned.pdf")
    open(scanned, "wb").write(img2pdf.convert(images, layout_fun=img2pdf.get_fixed_dpi_layout_fun((DPI, DPI))))
    subprocess.run(["ocrmypdf", "-q", "-l", "uig", scanned, out], check=True, env=QUIET)


def layer_lines(page):
    """The words of the page's layer as its content stream draws them, one list a baseline."""
    lines, y = [], None
    for operands, op in pikepdf.parse_content_stream(page):
        op = str(op)
        if op == "Tm":
            moved = float(operands[5])
        elif op == "Td":
            moved = y + float(operands[1]) if y is not None else float(operands[1])
        elif op in ("Tj", "TJ"):
            parts = operands[0] if op == "TJ" else [operands[0]]
            word = "".join(bytes(p).decode("utf-16-be") for p in parts if isinstance(p, pikepdf.String)).strip()
            if word:
                lines[-1].append(word)
            continue
        else:
            continue
        if moved != y:
            lines.append([])
        y = moved
    return [line for line in lines if line]


def reads(line):
    """A line of the layer read: the layer gives a right-to-left line's words from the right, so a run of
    left-to-right words (numbers, a Latin name) is turned back to read from its left."""
    out, run = [], []
    for word in line + [None]:
        if word is not None and LEFT.search(word) and not ARABIC.search(word):
            run.append(word)
            continue
        out.extend(reversed(run) if ARABIC.search(" ".join(line)) else run)
        run = []
        if word is not None:
            out.append(word)
    return " ".join(out)


def truth(path):
    pdf = pikepdf.open(path)
    return [" ".join(reads(line) for line in layer_lines(page)) for page in pdf.pages]


def poppler_pages(path, query):
    found = []
    for n in range(1, PAGES + 1):
        text = subprocess.run(["pdftotext", "-f", str(n), "-l", str(n), path, "-"], check=True, capture_output=True, text=True).stdout
        if query in " ".join(text.replace("\u202b", "").replace("\u202c", "").replace("\u202a", "").split()):
            found.append(n)
    return found


def main():
    out_dir = sys.argv[1]
    made = {
        "tesseract": ("uyghur-chromium.pdf", tesseract),
        "ocrmypdf": ("uyghur-libreoffice.pdf", ocrmypdf),
    }
    files = {}
    for name, (source, make) in made.items():
        out = os.path.join(out_dir, f"uyghur-{name}.pdf")
        with tempfile.TemporaryDirectory() as work:
            make(os.path.join(out_dir, source), out, work)
        pages = truth(out)
        files[name] = {
            "source": source,
            "pages": [{"reads": text} for text in pages],
            "queries": [{"query": q["query"], "pages": [i + 1 for i, text in enumerate(pages) if q["query"] in text]}
                        for q in BOOK["queries"]],
        }
        for q in files[name]["queries"]:
            print(f"{name}: {q['query']!r} on {q['pages']}, pdftotext {poppler_pages(out, q['query'])}")
    json.dump({"dpi": DPI, "files": files}, open(os.path.join(out_dir, "ocr.json"), "w", encoding="utf-8"), ensure_ascii=False, indent=2)


if __name__ == "__main__":
    main()
