#!/usr/bin/env python3
"""Draws the program's bitmaps and icon from the shape descriptions below.

The pictures are committed under resources/art; run this script after changing a drawing:
    python3 tools/make-art.py
Pure Python (no imaging library): a small canvas with rectangles, lines and ellipses, written out
as 24-bit BMP files (RGB(0,128,0) marks transparent pixels) and a 32-bit icon with alpha.
"""
import os
import struct

TRANSPARENT = (0, 128, 0)
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "art")


class Canvas:
    def __init__(self, w, h, background=TRANSPARENT):
        self.w, self.h = w, h
        self.px = [[background] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        """Filled rectangle, both corners included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        self.line(x0, y0, x1, y0, c)
        self.line(x0, y1, x1, y1, c)
        self.line(x0, y0, x0, y1, c)
        self.line(x1, y0, x1, y1, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.put(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def ellipse(self, cx, cy, rx, ry, c, fill=True):
        for y in range(self.h):
            for x in range(self.w):
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                if (fill and d <= 1.0) or (not fill and 0.75 <= d <= 1.15):
                    self.put(x, y, c)

    def scaled(self, w, h):
        out = Canvas(w, h)
        for y in range(h):
            for x in range(w):
                out.px[y][x] = self.px[y * self.h // h][x * self.w // w]
        return out


def write_bmp(canvas, name):
    row = (canvas.w * 3 + 3) & ~3
    data = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        line = bytearray()
        for (r, g, b) in canvas.px[y]:
            line += bytes((b, g, r))
        line += b"\0" * (row - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(header + info + data)


def ico_image(canvas):
    """One icon image: 32-bit BGRA bottom-up with an all-zero AND mask."""
    xor = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        for c in canvas.px[y]:
            a = 0 if c == TRANSPARENT else 255
            xor += bytes((c[2], c[1], c[0], a))
    mask_row = ((canvas.w + 31) // 32) * 4
    mask = b"\0" * (mask_row * canvas.h)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + bytes(xor) + mask


def write_ico(canvases, name):
    images = [ico_image(c) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, img in zip(canvases, images):
        out += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(out + b"".join(images))


# ---- Palette -----------------------------------------------------------------------------------
NAVY = (28, 58, 112)
BLUE = (52, 101, 164)
PAPER = (250, 250, 244)
GREY = (120, 120, 120)
DARK = (40, 40, 40)
ORANGE = (230, 140, 30)


def app_icon(size):
    """A blue address book with a sheet of fax paper coming out of it."""
    c = Canvas(32, 32)
    c.rect(4, 3, 25, 29, NAVY)            # cover
    c.rect(6, 4, 24, 28, BLUE)
    c.rect(4, 3, 6, 29, DARK)             # spine
    for y in (7, 12, 17, 22):             # ring binding
        c.rect(3, y, 7, y + 1, GREY)
    c.rect(12, 8, 29, 26, PAPER)          # fax sheet
    c.frame(12, 8, 29, 26, GREY)
    for y in (12, 15, 18, 21):            # printed lines
        c.line(15, y, 26, y, GREY)
    c.rect(15, 22, 20, 24, ORANGE)        # header block of the fax
    return c if size == 32 else c.scaled(size, size)


def main():
    os.makedirs(OUT, exist_ok=True)
    write_ico([app_icon(32), app_icon(16)], "app.ico")


if __name__ == "__main__":
    main()
