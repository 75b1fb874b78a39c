#!/usr/bin/env python3
"""Draws the program's bitmaps and icon from the shape descriptions below.

The pictures are committed under resources/art; run this script after changing a drawing:
    python3 tools/make-art.py
Pure Python (no imaging library): a small canvas with rectangles, lines and ellipses, written out
as 24-bit BMP files (RGB(0,128,0) marks transparent pixels) and a 32-bit icon with alpha.
"""
import math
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
LIGHT_BLUE = (150, 190, 235)
PALE_BLUE = (214, 230, 248)
PAPER = (250, 250, 244)
WHITE = (255, 255, 255)
GREY = (120, 120, 120)
LIGHT_GREY = (200, 200, 200)
DARK = (40, 40, 40)
ORANGE = (230, 140, 30)
YELLOW = (245, 205, 60)
RED = (204, 40, 40)
GREEN = (46, 160, 67)     # never (0, 128, 0): that one is transparent
SKIN = (240, 200, 160)
BROWN = (160, 110, 60)

# Letters of the pixel drawings below.
INK = {
    ".": TRANSPARENT, "K": DARK, "W": WHITE, "P": PAPER, "B": BLUE, "N": NAVY, "L": LIGHT_BLUE,
    "Y": YELLOW, "O": ORANGE, "R": RED, "G": GREEN, "g": GREY, "l": LIGHT_GREY, "s": SKIN, "b": BROWN,
}


def sprite(rows):
    """A pixel drawing: one string per row, one letter of INK per pixel."""
    width = len(rows[0])
    assert all(len(r) == width for r in rows), rows
    c = Canvas(width, len(rows))
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            c.px[y][x] = INK[ch]
    return c


def stamp(target, picture, x0, y0):
    """Draws `picture` onto `target` at (x0, y0), leaving its transparent pixels out."""
    for y in range(picture.h):
        for x in range(picture.w):
            if picture.px[y][x] != TRANSPARENT:
                target.put(x0 + x, y0 + y, picture.px[y][x])


def mirrored(picture):
    out = Canvas(picture.w, picture.h)
    out.px = [list(reversed(row)) for row in picture.px]
    return out


def flipped(picture):
    out = Canvas(picture.w, picture.h)
    out.px = [list(row) for row in reversed(picture.px)]
    return out


def greyed(picture):
    """The disabled look: grey shades, lightened, on the same transparent pixels."""
    out = Canvas(picture.w, picture.h)
    for y in range(picture.h):
        for x in range(picture.w):
            c = picture.px[y][x]
            if c != TRANSPARENT:
                v = (c[0] * 30 + c[1] * 59 + c[2] * 11) // 100
                v = 128 + v // 2
                c = (v, v, v)
            out.px[y][x] = c
    return out


# ---- Small parts -------------------------------------------------------------------------------
HELP = sprite([
    ".....KKKKKK.....",
    "...KKBBBBBBKK...",
    "..KBBBBBBBBBBK..",
    ".KBBBBWWWWBBBBK.",
    ".KBBBWWBBWWBBBK.",
    "KBBBBWWBBWWBBBBK",
    "KBBBBBBBBWWBBBBK",
    "KBBBBBBBWWBBBBBK",
    "KBBBBBBWWBBBBBBK",
    "KBBBBBBWWBBBBBBK",
    "KBBBBBBBBBBBBBBK",
    ".KBBBBBWWBBBBBK.",
    ".KBBBBBWWBBBBBK.",
    "..KBBBBBBBBBBK..",
    "...KKBBBBBBKK...",
    ".....KKKKKK.....",
])

PERSON = sprite([
    "....KKKK....",
    "...KssssK...",
    "..KssssssK..",
    "..KssssssK..",
    "..KssssssK..",
    "...KssssK...",
    "....KKKK....",
    "..KKBBBBKK..",
    ".KBBBBBBBBK.",
    "KBBBBBBBBBBK",
    "KBBBBBBBBBBK",
    "KBBBBBBBBBBK",
    "KKKKKKKKKKKK",
])

SMALL_PERSON = sprite([
    "..KKKK..",
    ".KssssK.",
    ".KssssK.",
    ".KssssK.",
    "..KKKK..",
    ".KBBBBK.",
    "KBBBBBBK",
    "KBBBBBBK",
    "KBBBBBBK",
    "KKKKKKKK",
])

BACK_PERSON = sprite([
    "..KKKK..",
    ".KssssK.",
    ".KssssK.",
    ".KssssK.",
    "..KKKK..",
    ".KNNNNK.",
    "KNNNNNNK",
    "KNNNNNNK",
    "KNNNNNNK",
    "KKKKKKKK",
])

PLUS = sprite([
    "..KKK..",
    "..KGK..",
    "KKKGKKK",
    "KGGGGGK",
    "KKKGKKK",
    "..KGK..",
    "..KKK..",
])

STAR = sprite([
    "...K...",
    "..KYK..",
    "KKKYKKK",
    "KYYYYYK",
    ".KYYYK.",
    ".KYKYK.",
    ".K...K.",
])

PENCIL = sprite([
    ".......KK.",
    "......KRRK",
    ".....KYRRK",
    "....KYYYK.",
    "...KYYYK..",
    "..KYYYK...",
    ".KsYYK....",
    ".KssK.....",
    "KKK.......",
])

CROSS = sprite([
    ".KK........KK.",
    "KRRK......KRRK",
    "KRRRK....KRRRK",
    ".KRRRK..KRRRK.",
    "..KRRRKKRRRK..",
    "...KRRRRRRK...",
    "....KRRRRK....",
    "....KRRRRK....",
    "...KRRRRRRK...",
    "..KRRRKKRRRK..",
    ".KRRRK..KRRRK.",
    "KRRRK....KRRRK",
    "KRRK......KRRK",
    ".KK........KK.",
])

ARROW_UP = sprite([
    ".....KK.....",
    "....KBBK....",
    "...KBBBBK...",
    "..KBBBBBBK..",
    ".KBBBBBBBBK.",
    "KKKKBBBBKKKK",
    "...KBBBBK...",
    "...KBBBBK...",
    "...KBBBBK...",
    "...KBBBBK...",
    "...KBBBBK...",
    "...KKKKKK...",
])

ARROW_RIGHT = sprite([
    "......K.....",
    "......KK....",
    "......KBK...",
    "KKKKKKKBBK..",
    "KBBBBBBBBBK.",
    "KBBBBBBBBBK.",
    "KKKKKKKBBK..",
    "......KBK...",
    "......KK....",
    "......K.....",
])

GREEN_ARROW = sprite([
    ".....K...",
    ".....KK..",
    "KKKKKKGK.",
    "KGGGGGGGK",
    "KKKKKKGK.",
    ".....KK..",
    ".....K...",
])

FOLDER = sprite([
    ".KKKKK..........",
    "KbbbbbK.........",
    "KbbbbbbKKKKKKK..",
    "KbbbbbbbbbbbbK..",
    "KbbKKKKKKKKKKKKK",
    "KbKYYYYYYYYYYYYK",
    "KbKYYYYYYYYYYYK.",
    "KKYYYYYYYYYYYYK.",
    "KKYYYYYYYYYYYK..",
    "KKYYYYYYYYYYYK..",
    ".KKKKKKKKKKKKK..",
])

MAGNIFIER = sprite([
    "..KKKK...",
    ".KLWLLK..",
    "KLWLLLLK.",
    "KLLLLLLK.",
    "KLLLLLLK.",
    ".KLLLLK..",
    "..KKKKbK.",
    "......bbK",
    ".......KK",
])

BIG_PLUS = sprite([
    "....KKKK....",
    "....KGGK....",
    "....KGGK....",
    "....KGGK....",
    "KKKKKGGKKKKK",
    "KGGGGGGGGGGK",
    "KGGGGGGGGGGK",
    "KKKKKGGKKKKK",
    "....KGGK....",
    "....KGGK....",
    "....KGGK....",
    "....KKKK....",
])

BIG_MINUS = sprite([
    "KKKKKKKKKKKK",
    "KRRRRRRRRRRK",
    "KRRRRRRRRRRK",
    "KKKKKKKKKKKK",
])


def sheet(c, x0, y0, x1, y1, lines=True):
    """A sheet of paper with printed lines."""
    c.rect(x0, y0, x1, y1, PAPER)
    c.frame(x0, y0, x1, y1, DARK)
    if lines:
        for y in range(y0 + 3, y1 - 1, 2):
            c.line(x0 + 2, y, x1 - 2, y, GREY)


def book(c, x0, y0, x1, y1, cover=BLUE, edge=NAVY):
    """A closed address book seen from the front: cover, spine and a label."""
    c.rect(x0, y0, x1, y1, edge)
    c.rect(x0 + 2, y0 + 1, x1 - 1, y1 - 1, cover)
    c.frame(x0, y0, x1, y1, DARK)
    w, h = x1 - x0, y1 - y0
    c.rect(x0 + w // 2 - w // 6, y0 + h // 4, x1 - w // 5, y0 + h // 4 + max(1, h // 8), PAPER)


# ---- 16 x 16 button images ---------------------------------------------------------------------
def icon_help():
    return HELP


def icon_new_entry():
    c = Canvas(16, 16)
    stamp(c, PERSON, 0, 2)
    stamp(c, STAR, 9, 0)
    return c


def icon_new_group():
    c = Canvas(16, 16)
    stamp(c, BACK_PERSON, 0, 2)
    stamp(c, SMALL_PERSON, 5, 6)
    stamp(c, STAR, 9, 0)
    return c


def icon_edit():
    c = Canvas(16, 16)
    sheet(c, 1, 1, 11, 15)
    stamp(c, PENCIL, 6, 2)
    return c


def icon_delete():
    c = Canvas(16, 16)
    stamp(c, CROSS, 1, 1)
    return c


def icon_menu():
    c = Canvas(16, 16)
    for y in (1, 5, 9):
        c.rect(1, y, 14, y + 2, DARK)
        c.rect(2, y + 1, 13, y + 1, PAPER)
    for i, y in enumerate(range(12, 16)):       # a small triangle pointing down
        c.rect(4 + i, y, 11 - i, y, DARK)
    return c


def icon_copy_to_target():
    c = Canvas(16, 16)
    sheet(c, 0, 0, 7, 10)
    book(c, 8, 5, 15, 15)
    stamp(c, GREEN_ARROW, 4, 6)
    return c


def icon_add_members():
    c = Canvas(16, 16)
    stamp(c, BACK_PERSON, 0, 1)
    stamp(c, SMALL_PERSON, 4, 5)
    stamp(c, PLUS, 9, 9)
    return c


def icon_add():
    c = Canvas(16, 16)
    stamp(c, BIG_PLUS, 2, 2)
    return c


def icon_remove():
    c = Canvas(16, 16)
    stamp(c, BIG_MINUS, 2, 6)
    return c


def icon_show_member():
    c = Canvas(16, 16)
    stamp(c, PERSON, 0, 3)
    stamp(c, MAGNIFIER, 7, 0)
    return c


def icon_up():
    c = Canvas(16, 16)
    stamp(c, ARROW_UP, 2, 2)
    return c


def icon_down():
    c = Canvas(16, 16)
    stamp(c, flipped(ARROW_UP), 2, 2)
    return c


def icon_browse():
    c = Canvas(16, 16)
    stamp(c, FOLDER, 0, 3)
    return c


def icon_next():
    c = Canvas(14, 10)
    stamp(c, ARROW_RIGHT, 1, 0)
    return c


def icon_previous():
    return mirrored(icon_next())


# ---- The button images at larger sizes ------------------------------------------------------
# A 16 x 16 image blown up pixel by pixel looks blocky at 125% and 150% (each pixel becomes one or
# two) and coarse at 200%. So the button images are drawn a second time from shapes: circles,
# polygons, rectangles and strokes, given in the pixel units of the 100% image (x right, y down,
# a pixel being the square from (x, y) to (x + 1, y + 1)) and laid on the pixels of the larger
# image. A shape's outline is worked out on those pixels, so it stays one pixel wide (two at 200%)
# like the outlines of the small images, and every edge stays sharp: a pixel is the shape's or
# transparent, never a blend with the transparent colour.
SCALES = (125, 150, 200)


def scaled_size(pixels, percent):
    """The size at `percent`, rounded half up as the program rounds a size it scales (MulDiv)."""
    return (pixels * percent + 50) // 100


def rect(x0, y0, x1, y1):
    """The rectangle from (x0, y0) to (x1, y1), the far edges left out."""
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def polygon(points):
    """Inside the polygon by the even-odd rule."""
    def inside(x, y):
        result = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                result = not result
        return result
    return inside


def stroke(points, width):
    """A line through `points`, `width` wide, with round ends and joints."""
    def distance(x, y, a, b):
        (ax, ay), (bx, by) = a, b
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy or 1)))
        return math.hypot(x - ax - t * dx, y - ay - t * dy)
    return lambda x, y: min(distance(x, y, a, b) for a, b in zip(points, points[1:])) <= width / 2


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def arc(cx, cy, r, start, end, steps=24):
    """Points on a circle from angle `start` to `end`, in degrees clockwise from the right."""
    return [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + r * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


def rounded_top(x0, y0, x1, y1, r):
    """Shoulders: a rectangle whose top corners are rounded."""
    corners = union(circle(x0 + r, y0 + r, r), circle(x1 - r, y0 + r, r))
    return union(rect(x0, y0 + r, x1, y1), rect(x0 + r, y0, x1 - r, y1),
                 lambda x, y: y < y0 + r and corners(x, y))


def star(cx, cy, outer, inner):
    """A five-pointed star, one point up."""
    return polygon([(cx + (outer if i % 2 == 0 else inner) * math.sin(math.radians(36 * i)),
                     cy - (outer if i % 2 == 0 else inner) * math.cos(math.radians(36 * i)))
                    for i in range(10)])


class Drawing:
    """A picture of base_w x base_h pixels drawn at w x h from shapes in the base pixel units."""

    def __init__(self, base_w, base_h, w, h):
        self.canvas = Canvas(w, h)
        self.kx, self.ky = w / base_w, h / base_h
        # The outlines of the small images are one pixel wide: one pixel still up to 150%, two at
        # 200%, where one would look thin beside the doubled shapes.
        self.outline = 1 if min(self.kx, self.ky) < 1.75 else 2

    def mask(self, shape):
        """The pixels whose centres lie in `shape`."""
        c = self.canvas
        return [[shape((x + 0.5) / self.kx, (y + 0.5) / self.ky) for x in range(c.w)] for y in range(c.h)]

    def fill(self, shape, colour, edge=DARK):
        """Paints `shape` in `colour` (or colour(x, y) in base units) inside an outline of `edge`."""
        c = self.canvas
        inside = self.mask(shape)
        interior = inside
        for _ in range(self.outline if edge else 0):
            interior = [[interior[y][x] and all(
                0 <= x + dx < c.w and 0 <= y + dy < c.h and interior[y + dy][x + dx]
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))) for x in range(c.w)] for y in range(c.h)]
        for y in range(c.h):
            for x in range(c.w):
                if not inside[y][x]:
                    continue
                if not interior[y][x]:
                    c.px[y][x] = edge
                else:
                    c.px[y][x] = colour((x + 0.5) / self.kx, (y + 0.5) / self.ky) if callable(colour) else colour

    def hline(self, x0, x1, y, colour):
        """A printed line from x0 to x1 along row y, as thick as an outline, on whole pixels."""
        top = int(y * self.ky + 0.5)
        self.canvas.rect(int(x0 * self.kx + 0.5), top, int(x1 * self.kx + 0.5) - 1, top + self.outline - 1,
                         colour)


def draw_person(d, x0, top, bottom, width, head_r, body):
    """Head and shoulders from `top` to `bottom`: a head of radius head_r over the shoulders."""
    d.fill(rounded_top(x0, top + 2 * head_r, x0 + width, bottom, width / 4), body)
    d.fill(circle(x0 + width / 2, top + head_r, head_r), SKIN)


def draw_sheet(d, x0, y0, x1, y1, lines):
    d.fill(rect(x0, y0, x1, y1), PAPER)
    for y in lines:
        d.hline(x0 + 2, x1 - 2, y, GREY)


def draw_book(d, x0, y0, x1, y1):
    d.fill(rect(x0, y0, x1, y1), NAVY)
    d.fill(rect(x0 + 2, y0 + 1, x1 - 1, y1 - 1), BLUE, edge=None)
    d.fill(rect(x0 + 2, y0 + 2, x1 - 1, y0 + 4), PAPER, edge=None)


def draw_star(d):
    d.fill(star(12.5, 3.7, 3.7, 1.8), YELLOW)


def shapes_help(d):
    d.fill(circle(8, 8, 8), BLUE)
    hook = arc(8, 5.5, 2, 180, 405) + [(8, 8.3), (8, 9.2)]
    d.fill(stroke(hook, 2), WHITE, edge=None)
    d.fill(circle(8, 12, 1.1), WHITE, edge=None)


def shapes_new_entry(d):
    draw_person(d, 0, 2, 15, 12, 3.5, BLUE)
    draw_star(d)


def shapes_new_group(d):
    d.fill(rounded_top(0, 7, 8, 12, 2), NAVY)
    d.fill(circle(4, 4.5, 2.5), SKIN)
    draw_person(d, 5, 6, 16, 8, 2.5, BLUE)
    draw_star(d)


def shapes_edit(d):
    draw_sheet(d, 1, 1, 12, 16, (4, 6, 8, 10, 12))
    tip, end = (6.3, 10.7), (15.4, 1.6)
    length = math.hypot(end[0] - tip[0], end[1] - tip[1])
    ax, ay = (end[0] - tip[0]) / length, (end[1] - tip[1]) / length    # along the pencil
    nx, ny = -ay, ax                                                    # across it
    w = 1.7

    def at(t, s):
        return (tip[0] + ax * t + nx * s, tip[1] + ay * t + ny * s)

    def colour(x, y):
        t = (x - tip[0]) * ax + (y - tip[1]) * ay
        return DARK if t < 1.3 else SKIN if t < 3 else YELLOW if t < length - 2.4 else RED
    d.fill(polygon([tip, at(3, w), at(length, w), at(length, -w), at(3, -w)]), colour)


def shapes_delete(d):
    d.fill(union(stroke([(3, 3), (13, 13)], 3.8), stroke([(13, 3), (3, 13)], 3.8)), RED)


def shapes_menu(d):
    for y in (1, 5, 9):
        d.fill(rect(1, y, 15, y + 3), PAPER)
    d.fill(polygon([(4, 12), (12, 12), (8, 16)]), DARK, edge=None)


def shapes_copy_to_target(d):
    draw_sheet(d, 0, 0, 8, 11, (3, 5, 7))
    draw_book(d, 8, 5, 16, 16)
    d.fill(polygon([(4, 8), (9, 8), (9, 6), (13, 9.5), (9, 13), (9, 11), (4, 11)]), GREEN)


def shapes_add_members(d):
    d.fill(rounded_top(0, 6, 8, 11, 2), NAVY)
    d.fill(circle(4, 3.5, 2.5), SKIN)
    d.fill(rounded_top(4, 10, 12, 15, 2), BLUE)
    d.fill(circle(8, 7.5, 2.5), SKIN)
    d.fill(union(rect(9, 11, 16, 14), rect(11, 9, 14, 16)), GREEN)


def shapes_add(d):
    d.fill(union(rect(2, 6, 14, 10), rect(6, 2, 10, 14)), GREEN)


def shapes_remove(d):
    d.fill(rect(2, 6, 14, 10), RED)


def shapes_show_member(d):
    draw_person(d, 0, 3, 16, 12, 3.5, BLUE)
    d.fill(stroke([(13.3, 5.6), (15, 7.3)], 2), BROWN)
    d.fill(circle(11, 3.1, 3.1), LIGHT_BLUE)
    d.fill(circle(10, 2, 0.8), WHITE, edge=None)


def arrow_up(flip):
    points = [(8, 2), (14, 8), (11, 8), (11, 14), (5, 14), (5, 8), (2, 8)]
    return polygon([(x, 16 - y) if flip else (x, y) for x, y in points])


def shapes_up(d):
    d.fill(arrow_up(False), BLUE)


def shapes_down(d):
    d.fill(arrow_up(True), BLUE)


def shapes_browse(d):
    d.fill(polygon([(0, 4), (1, 3), (6, 3), (7, 5), (14, 5), (14, 14), (0, 14)]), BROWN)
    d.fill(polygon([(3, 7), (16, 7), (14, 14), (1, 14)]), YELLOW)


def arrow_right(mirror):
    points = [(1, 3), (7, 3), (7, 0), (12, 5), (7, 10), (7, 7), (1, 7)]
    return polygon([(14 - x, y) if mirror else (x, y) for x, y in points])


def shapes_next(d):
    d.fill(arrow_right(False), BLUE)


def shapes_previous(d):
    d.fill(arrow_right(True), BLUE)


# The 100% image's file (in BITMAPS) and its drawing from shapes.
SCALED_BUTTON_IMAGES = [
    ("help.bmp", shapes_help),
    ("new-entry.bmp", shapes_new_entry),
    ("new-group.bmp", shapes_new_group),
    ("edit.bmp", shapes_edit),
    ("delete.bmp", shapes_delete),
    ("menu.bmp", shapes_menu),
    ("copy-to-target.bmp", shapes_copy_to_target),
    ("add-members.bmp", shapes_add_members),
    ("add.bmp", shapes_add),
    ("remove.bmp", shapes_remove),
    ("show-member.bmp", shapes_show_member),
    ("move-up.bmp", shapes_up),
    ("move-down.bmp", shapes_down),
    ("browse.bmp", shapes_browse),
    ("previous.bmp", shapes_previous),
    ("next.bmp", shapes_next),
]


def scaled_name(name, width):
    """edit.bmp at 24 pixels wide: edit-24.bmp."""
    return "%s-%d.bmp" % (name[:-len(".bmp")], width)


def draw_scaled(shapes, base, percent):
    d = Drawing(base.w, base.h, scaled_size(base.w, percent), scaled_size(base.h, percent))
    shapes(d)
    return d.canvas


def check_strip():
    """Three 11 x 11 boxes side by side: unchecked, checked, and the third (grey) state."""
    c = Canvas(33, 11, WHITE)
    tick = [(2, 5), (3, 6), (4, 7), (5, 6), (6, 5), (7, 4), (8, 3)]
    for n in range(3):
        x0 = n * 11
        c.rect(x0, 0, x0 + 10, 10, WHITE if n < 2 else LIGHT_GREY)
        c.frame(x0, 0, x0 + 10, 10, GREY)
        c.frame(x0 + 1, 1, x0 + 9, 9, DARK)
        if n > 0:
            colour = DARK if n == 1 else GREY
            for (x, y) in tick:
                c.rect(x0 + x, y, x0 + x, y + 2, colour)
    return c


# ---- Pictures ----------------------------------------------------------------------------------
def person(c, cx, top, size, body=BLUE):
    """Head and shoulders, `size` pixels tall, centred on cx."""
    r = size * 0.22
    c.ellipse(cx, top + r, r + 1, r + 1, DARK)
    c.ellipse(cx, top + r, r, r, SKIN)
    shoulders = top + 2 * r + 1
    bottom = top + size
    for y in range(int(shoulders), int(bottom) + 1):
        for x in range(c.w):
            d = ((x - cx) / (size * 0.42)) ** 2 + ((y - bottom) / (bottom - shoulders + 1)) ** 2
            if d <= 1.0:
                inner = ((x - cx) / (size * 0.42 - 1.2)) ** 2 + ((y - bottom) / (bottom - shoulders)) ** 2
                c.put(x, y, body if inner <= 1.0 and y < bottom else DARK)


def rounded_panel(c, x0, y0, x1, y1, fill, edge):
    c.rect(x0 + 1, y0, x1 - 1, y1, fill)
    c.rect(x0, y0 + 1, x1, y1 - 1, fill)
    c.line(x0 + 1, y0, x1 - 1, y0, edge)
    c.line(x0 + 1, y1, x1 - 1, y1, edge)
    c.line(x0, y0 + 1, x0, y1 - 1, edge)
    c.line(x1, y0 + 1, x1, y1 - 1, edge)


def banner_group():
    c = Canvas(38, 38)
    rounded_panel(c, 0, 0, 37, 37, PALE_BLUE, BLUE)
    person(c, 11, 6, 18, NAVY)
    person(c, 27, 6, 18, NAVY)
    person(c, 19, 13, 23, BLUE)
    return c


def banner_members():
    c = Canvas(38, 38)
    rounded_panel(c, 0, 0, 37, 37, PALE_BLUE, BLUE)
    sheet(c, 4, 4, 24, 33, lines=False)
    for i, y in enumerate(range(8, 31, 5)):
        c.rect(7, y, 9, y + 2, BLUE if i % 2 == 0 else NAVY)
        c.line(11, y + 1, 21, y + 1, GREY)
    c.ellipse(26, 20, 8, 8, DARK)
    c.ellipse(26, 20, 6.5, 6.5, LIGHT_BLUE)
    c.ellipse(24, 18, 2, 2, WHITE)
    for d in range(6):
        c.rect(31 + d, 25 + d, 32 + d, 26 + d, BROWN)
    return c


def csv_table(c, x0, y0, x1, y1):
    """A sheet holding a small table of values: the delimited text file."""
    sheet(c, x0, y0, x1, y1, lines=False)
    for y in range(y0 + 3, y1 - 1, 3):
        for cell, x in enumerate(range(x0 + 2, x1 - 3, 5)):
            c.line(x, y, x + 3, y, (GREEN, BLUE, ORANGE)[cell % 3])


def big_arrow(c, x0, y, x1, colour):
    """A thick arrow pointing right, from x0 to x1, centred on row y."""
    c.rect(x0, y - 2, x1 - 5, y + 2, colour)
    for i in range(6):                    # the head, narrowing to the tip at x1
        c.rect(x1 - 5 + i, y - (5 - i), x1 - 5 + i, y + (5 - i), colour)


def csv_import():
    c = Canvas(36, 36)
    csv_table(c, 1, 2, 15, 22)
    book(c, 18, 12, 34, 34)
    big_arrow(c, 8, 25, 24, GREEN)
    return c


def csv_export():
    c = Canvas(36, 36)
    book(c, 1, 12, 17, 34)
    csv_table(c, 20, 2, 34, 22)
    big_arrow(c, 10, 25, 27, GREEN)
    return c


def conversion():
    c = Canvas(48, 48)
    book(c, 1, 8, 19, 32, cover=(170, 150, 120), edge=BROWN)          # the old format
    for y in (14, 20, 26):
        c.line(4, y, 16, y, (120, 100, 70))
    book(c, 27, 14, 46, 46)                                           # the new one
    big_arrow(c, 12, 37, 30, GREEN)
    stamp(c, STAR, 40, 5)
    return c


def about_picture():
    """The about box's background: 496 x 320 pixels, the whole box at 96 dpi.

    The box draws its texts in white from about y = 130 down to the bottom edge (title, version,
    copyright, description), and the title grows upwards when it wraps: everything below the
    drawing at the top stays dark and calm so that white text reads anywhere on it. The drawing
    (phonebook, fax sheet, recipients) keeps to the top band and to the side opposite the text's
    start, and nothing uses the transparent green.
    """
    w, h = 496, 320
    c = Canvas(w, h)
    top, bottom = (36, 74, 140), (12, 26, 58)
    for y in range(h):                       # night-blue, darker towards the texts
        t = (y / (h - 1)) ** 0.8
        colour = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
        for x in range(w):
            c.px[y][x] = colour
    for k in range(3):                       # faint waves low in the picture, barely lighter
        base = 236 + k * 26
        for x in range(w):
            y = int(base + 7 * math.sin((x + k * 70) / 52.0))
            c.rect(x, y, x, y + 1, tuple(v + 10 for v in c.px[min(y, h - 1)][x]))
    # The drawing, top right: an open phonebook with a fax sheet coming out of it.
    bx0, by0 = 300, 16
    c.rect(bx0 + 4, by0 + 4, bx0 + 84, by0 + 104, (8, 18, 40))           # shadow
    c.rect(bx0, by0, bx0 + 80, by0 + 100, NAVY)
    c.rect(bx0 + 8, by0 + 3, bx0 + 77, by0 + 97, BLUE)
    c.rect(bx0, by0, bx0 + 8, by0 + 100, DARK)
    for y in range(by0 + 10, by0 + 96, 18):                               # ring binding
        c.rect(bx0 - 3, y, bx0 + 11, y + 3, LIGHT_GREY)
    c.rect(bx0 + 26, by0 + 22, bx0 + 66, by0 + 32, PAPER)                # label
    sx0, sy0 = bx0 + 48, by0 + 30
    c.rect(sx0 + 3, sy0 + 3, sx0 + 75, sy0 + 85, (8, 18, 40))
    c.rect(sx0, sy0, sx0 + 72, sy0 + 82, PAPER)
    c.frame(sx0, sy0, sx0 + 72, sy0 + 82, GREY)
    c.rect(sx0 + 7, sy0 + 7, sx0 + 32, sy0 + 16, ORANGE)
    for i, y in enumerate(range(sy0 + 24, sy0 + 76, 8)):
        c.rect(sx0 + 7, y, sx0 + 64 - (i * 9) % 22, y + 2, GREY)
    # Recipients beside it.
    person(c, 448, 22, 44, LIGHT_BLUE)
    person(c, 470, 44, 38, BLUE)
    person(c, 440, 62, 52, (70, 130, 200))
    # A thin line under the title: its box ends at 110 dialog units and the version begins at
    # 125, which is y = 165 and 188 with Wine's dialog font and 179 and 203 with Windows'; 182
    # lies between the two in both.
    line_y = 182
    for x in range(22, 474):
        fade = min(x - 22, 474 - x, 60) / 60.0
        c.put(x, line_y, tuple(int(v + (l - v) * 0.55 * fade) for v, l in zip(c.px[line_y][x], LIGHT_BLUE)))
    return c


BITMAPS = [
    # (id, file, drawing, disabled twin (id, file) or None)
    (248, "help.bmp", icon_help, None),
    (256, "new-entry.bmp", icon_new_entry, (257, "new-entry-disabled.bmp")),
    (258, "new-group.bmp", icon_new_group, (259, "new-group-disabled.bmp")),
    (260, "edit.bmp", icon_edit, (261, "edit-disabled.bmp")),
    (262, "delete.bmp", icon_delete, (263, "delete-disabled.bmp")),
    (264, "menu.bmp", icon_menu, (265, "menu-disabled.bmp")),
    (266, "copy-to-target.bmp", icon_copy_to_target, (267, "copy-to-target-disabled.bmp")),
    (273, "add-members.bmp", icon_add_members, (270, "add-members-disabled.bmp")),
    (272, "add.bmp", icon_add, (269, "add-disabled.bmp")),
    (271, "remove.bmp", icon_remove, (268, "remove-disabled.bmp")),
    (232, "show-member.bmp", icon_show_member, (237, "show-member-disabled.bmp")),
    (180, "move-up.bmp", icon_up, (182, "move-up-disabled.bmp")),
    (174, "move-down.bmp", icon_down, (183, "move-down-disabled.bmp")),
    (224, "browse.bmp", icon_browse, (226, "browse-disabled.bmp")),
    (188, "previous.bmp", icon_previous, None),
    (189, "next.bmp", icon_next, None),
    (229, "check-strip.bmp", check_strip, None),
    (201, "group-banner.bmp", banner_group, None),
    (253, "member-banner.bmp", banner_members, None),
    (250, "csv-import.bmp", csv_import, None),
    (252, "csv-export.bmp", csv_export, None),
    (247, "conversion.bmp", conversion, None),
    (255, "about.bmp", about_picture, None),
]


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
    for _, name, draw, disabled in BITMAPS:
        picture = draw()
        write_bmp(picture, name)
        if disabled:
            write_bmp(greyed(picture), disabled[1])
    drawings = {name: (draw, disabled) for _, name, draw, disabled in BITMAPS}
    for name, shapes in SCALED_BUTTON_IMAGES:
        draw, disabled = drawings[name]
        base = draw()
        for percent in SCALES:
            picture = draw_scaled(shapes, base, percent)
            write_bmp(picture, scaled_name(name, picture.w))
            if disabled:
                write_bmp(greyed(picture), scaled_name(disabled[1], picture.w))


if __name__ == "__main__":
    main()
