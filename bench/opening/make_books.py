#!/usr/bin/env python3
# Makes the big books of the opening benchmark from real text: the Python library reference that
# Debian's python3-doc installs, its pages in the order of their index, written by pandoc as EPUB 3,
# DOCX and Markdown. Usage: make_books.py OUT_DIR (the books are made once and kept there).
import html
import pathlib
import re
import subprocess
import sys

SOURCE = pathlib.Path("/usr/share/doc/python3.11/html/library")
out = pathlib.Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
books = {fmt: out / f"library.{fmt}" for fmt in ("epub", "docx", "md")}
if all(path.exists() for path in books.values()):
    sys.exit(0)
if not SOURCE.is_dir():
    sys.exit("python3-doc is missing: apt-get install -y pandoc python3-doc")

index = (SOURCE / "index.html").read_text(encoding="utf-8")
names = []
for name in re.findall(r'<a class="reference internal" href="([a-z0-9_.-]+\.html)"', index):
    if name not in names and (SOURCE / name).exists():
        names.append(name)

# Each page's own text: the main body, without Sphinx's navigation, sidebars and header links; the
# first pages in the index's order up to about 3 million characters of text, some 1,350 pages.
TEXT_LIMIT = 3_000_000
parts = []
text_length = 0
for name in names:
    if text_length >= TEXT_LIMIT:
        break
    page = (SOURCE / name).read_text(encoding="utf-8")
    body = re.search(r'<div class="body" role="main">(.*?)<div class="sphinxsidebar"', page, re.S)
    if not body:
        continue
    text = re.sub(r'<a class="headerlink"[^>]*>.*?</a>', "", body.group(1), flags=re.S)
    parts.append(text)
    text_length += len(html.unescape(re.sub(r"<[^>]+>", "", text)))
combined = out / "library.html"
combined.write_text("<html><head><meta charset='utf-8'><title>The Python Standard Library</title></head><body>"
                    + "\n".join(parts) + "</body></html>", encoding="utf-8")

common = ["pandoc", str(combined), "-f", "html", "--resource-path", str(SOURCE), "--metadata", "title=The Python Standard Library"]
# Chapters cut at the second heading level: at the first, pandoc writes the whole reference as one.
subprocess.run(common + ["-t", "epub3", "--epub-chapter-level=2", "--toc-depth=3", "-o", str(books["epub"])], check=True)
subprocess.run(common + ["-t", "docx", "-o", str(books["docx"])], check=True)
subprocess.run(common + ["-t", "gfm", "-o", str(books["md"])], check=True)
