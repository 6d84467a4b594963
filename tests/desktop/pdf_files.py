# Small valid PDFs for the desktop tests: text pages, a title in the metadata, and optional filler
# bytes in a stream so that a file can be made as large as a test needs.


def make_pdf(pages, title=None, filler=0):
    """The bytes of a PDF with `pages` text pages; `filler` adds that many bytes in an unused stream."""
    objects = []  # object bodies, numbered from 1
    page_ids = [4 + 2 * i for i in range(pages)]
    objects.append(b"<< /Type /Catalog /Pages 2 0 R >>")
    objects.append(b"<< /Type /Pages /Kids [" + b" ".join(b"%d 0 R" % n for n in page_ids) + b"] /Count %d >>" % pages)
    objects.append(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    for i in range(pages):
        content = b"BT /F1 24 Tf 72 720 Td (Desktop page %d of %d) Tj ET" % (i + 1, pages)
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                       b"/Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R >>" % (page_ids[i] + 1))
        objects.append(b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream")
    if filler:
        data = bytes((i * 7919 + (i >> 8)) & 255 for i in range(min(filler, 65536)))
        data = (data * (filler // len(data) + 1))[:filler]
        objects.append(b"<< /Length %d >>\nstream\n" % len(data) + data + b"\nendstream")
    info = None
    if title is not None:
        objects.append(b"<< /Title (" + title.encode("latin-1") + b") /Producer (desktop tests) >>")
        info = len(objects)
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    trailer = b"<< /Size %d /Root 1 0 R" % (len(objects) + 1)
    if info:
        trailer += b" /Info %d 0 R" % info
    out += b"trailer\n" + trailer + b" >>\nstartxref\n%d\n%%%%EOF\n" % xref
    return bytes(out)
