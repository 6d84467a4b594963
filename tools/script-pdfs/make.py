#!/usr/bin/python3
# Writes the same few Uyghur, Turkish and English pages to PDF with the three producers readers of
# Uyghur on Linux meet most: Chromium's print to PDF, LibreOffice Writer's export, Pango with cairo.
# Usage: /usr/bin/python3 tools/script-pdfs/make.py web/reader/pdfText/fixtures  (needs chromium, soffice,
# pango-view, pdfunite)
import html
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# The pages, what each must read as and the queries with their pages live beside the fixtures.
BOOK = json.load(open(os.path.join(HERE, "..", "..", "web", "reader", "pdfText", "fixtures", "book.json"), encoding="utf-8"))
# A5 in points, with 2 cm margins.
WIDTH, HEIGHT, MARGIN = 420, 595, 57


def page_html():
    pages = []
    for i, page in enumerate(BOOK["pages"]):
        brk = ' style="page-break-before: always"' if i > 0 else ""
        lines = "<br>\n".join(html.escape(line) for line in page["lines"])
        pages.append(f'<p dir="{page["dir"]}" align="{"right" if page["dir"] == "rtl" else "left"}"{brk}>{lines}</p>')
    return (
        '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Uyghur pages</title><style>'
        f'@page {{ size: A5; margin: 2cm; }} body {{ font-family: "{BOOK["font"]}"; font-size: {BOOK["size"]}pt; }}'
        "p { margin: 0; line-height: 1.6; }"
        f'</style></head><body style="font-family: {BOOK["font"]}"><font face="{BOOK["font"]}">'
        + "\n".join(pages)
        + "</font></body></html>"
    )


def chromium(out, work):
    source = os.path.join(work, "book.html")
    open(source, "w", encoding="utf-8").write(page_html())
    subprocess.run(
        ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
         f"--user-data-dir={os.path.join(work, 'profile')}", f"--print-to-pdf={out}", "file://" + source],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
    )


def libreoffice(out, work):
    source = os.path.join(work, "book-writer.html")
    open(source, "w", encoding="utf-8").write(page_html())
    subprocess.run(
        ["soffice", f"-env:UserInstallation=file://{os.path.join(work, 'lo')}", "--headless",
         "--infilter=HTML (StarWriter)", "--convert-to", "pdf:writer_pdf_Export", "--outdir", work, source],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
    )
    os.replace(os.path.join(work, "book-writer.pdf"), out)


def pango(out, work):
    parts = []
    for i, page in enumerate(BOOK["pages"]):
        text = os.path.join(work, f"page{i}.txt")
        open(text, "w", encoding="utf-8").write("\n".join(page["lines"]))
        part = os.path.join(work, f"page{i}.pdf")
        subprocess.run(
            ["pango-view", "-q", f"--font={BOOK['font']} {BOOK['size']}", f"--width={WIDTH - 2 * MARGIN}",
             f"--margin={MARGIN}", "--dpi=72", "--align=" + ("right" if page["dir"] == "rtl" else "left"),
             "--line-spacing=1.3", f"--output={part}", text] + (["--rtl", "--no-auto-dir"] if page["dir"] == "rtl" else []),
            check=True,
        )
        parts.append(part)
    subprocess.run(["pdfunite", *parts, out], check=True)


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        chromium(os.path.join(out_dir, "uyghur-chromium.pdf"), work)
        libreoffice(os.path.join(out_dir, "uyghur-libreoffice.pdf"), work)
        pango(os.path.join(out_dir, "uyghur-cairo.pdf"), work)


if __name__ == "__main__":
    main()
