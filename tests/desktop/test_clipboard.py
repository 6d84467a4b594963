# The clipboard command against the X clipboard of the test display: a PNG or BMP copied by the
# real host is what another program (xclip) pastes, and bytes that are not such a picture leave
# the clipboard as it was.
import struct
import subprocess
import time
import zlib

import fixtures


def png_bytes(width, height, pixels):
    """An 8-bit RGBA PNG of the pixels (a bytes object, rows from the top)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + pixels[y * width * 4:(y + 1) * width * 4] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def bmp_bytes(width, height, pixels):
    """A 32-bit BMP with an alpha mask of the same RGBA pixels, stored bottom-up."""
    rows = b"".join(
        b"".join(bytes([p[2], p[1], p[0], p[3]]) for p in
                 (pixels[(y * width + x) * 4:(y * width + x) * 4 + 4] for x in range(width)))
        for y in reversed(range(height)))
    header = struct.pack("<IiiHHIIiiII", 56, width, height, 1, 32, 3, len(rows), 2835, 2835, 0, 0)
    header += struct.pack("<IIII", 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000)
    offset = 14 + len(header)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + header + rows


def png_pixels(data):
    """(width, height, RGBA bytes) of a non-interlaced 8-bit RGB or RGBA PNG, whatever its row filters."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", data[:16]
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    channels = 4 if colour == 6 else 3
    raw, stride = zlib.decompress(idat), width * channels
    out, previous = bytearray(), bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        if channels == 4:
            out += line
        else:
            for x in range(width):
                out += line[x * 3:x * 3 + 3] + b"\xff"
    return width, height, bytes(out)


# 4 × 3 pixels: a row of colours, a grey row, and a row fading out.
PIXELS = bytes(
    [255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255]
    + [40, 40, 40, 255, 120, 120, 120, 255, 200, 200, 200, 255, 250, 250, 250, 255]
    + [10, 20, 30, 255, 10, 20, 30, 160, 10, 20, 30, 80, 10, 20, 30, 0])
JPEG = bytes([0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10]) + b"JFIF\0\1\1\0\0\1\0\1\0\0" + bytes([0xFF, 0xD9])
RANDOM = bytes([0x13, 0x37, 0x42, 0x00, 0x99, 0x01, 0xFE, 0x7F, 0x55, 0xAA])


def damaged_png():
    data = bytearray(png_bytes(4, 3, PIXELS))
    data[-20] ^= 0x5A  # the compressed rows' own check value, read before the chunk's checksum
    return bytes(data)


class ClipboardImage(fixtures.HostTestCase):
    def setUp(self):
        self.owners = []

    def tearDown(self):
        for owner in self.owners:
            if owner.poll() is None:
                owner.kill()
            owner.wait()

    def paste(self, target):
        run = subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-o"],
                             capture_output=True, timeout=20)
        return run.stdout if run.returncode == 0 else None

    def targets(self):
        return (self.paste("TARGETS") or b"").decode().split()

    def own_text(self, text):
        """Another program (xclip) takes the clipboard with a text and keeps it until it loses it."""
        owner = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet"], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.owners.append(owner)
        owner.stdin.write(text.encode())
        owner.stdin.close()
        deadline = time.monotonic() + 20
        while self.paste("UTF8_STRING") != text.encode():
            self.assertLess(time.monotonic(), deadline, "xclip never offered its text")
            time.sleep(0.05)

    def copy(self, data):
        return self.invoke("clipboard_image", {"data": list(data)})

    def test_refused_bytes_leave_the_clipboard_unchanged(self):
        self.own_text("kept text")
        cases = [
            ("JPEG", JPEG, "The image format JPEG is not supported"),
            ("random bytes", RANDOM, "The image format could not be determined"),
            ("no bytes", b"", "The image format could not be determined"),
            ("damaged PNG", damaged_png(), "IDAT: incorrect data check"),
        ]
        for name, data, error in cases:
            with self.subTest(name=name):
                self.assertEqual(self.copy(data).get("error"), error)
                self.assertEqual(self.paste("UTF8_STRING"), b"kept text")
        self.assertNotIn("image/png", self.targets())

    def test_a_copied_picture_is_pasted_by_another_program(self):
        for name, data in [("PNG", png_bytes(4, 3, PIXELS)), ("BMP", bmp_bytes(4, 3, PIXELS))]:
            with self.subTest(name=name):
                self.own_text(f"before the {name}")
                self.assertEqual(self.copy(data), {"ok": None})
                self.assertIn("image/png", self.targets())
                self.assertEqual(png_pixels(self.paste("image/png")), (4, 3, PIXELS))

        # A refused copy afterwards keeps the picture that is there.
        self.assertEqual(self.copy(JPEG).get("error"), "The image format JPEG is not supported")
        self.assertEqual(png_pixels(self.paste("image/png")), (4, 3, PIXELS))
        # Another program can take the clipboard back.
        self.own_text("after")
        self.assertNotIn("image/png", self.targets())
