#!/usr/bin/env python3
"""Draws the platform's own icons and cursors and writes them as .ico/.cur files beside this script.

Run it again after changing a drawing; the generated files are committed so that the build needs
no image tools. Icons are 32-bit with alpha (32x32 and 16x16) plus an AND mask; the hand cursor is a
monochrome 32x32 cursor.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def blend(dst, src):
    """Source-over of two RGBA tuples with 0..1 floats."""
    sr, sg, sb, sa = src
    dr, dg, db, da = dst
    a = sa + da * (1 - sa)
    if a <= 0:
        return (0, 0, 0, 0)
    return ((sr * sa + dr * da * (1 - sa)) / a, (sg * sa + dg * da * (1 - sa)) / a,
            (sb * sa + db * da * (1 - sa)) / a, a)


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[(0, 0, 0, 0) for _ in range(size)] for _ in range(size)]

    def shape(self, inside, color, ss=4):
        """Fills where inside(x, y) holds (coordinates in a 32-unit box), antialiased by supersampling."""
        s = self.size
        k = 32.0 / s
        for y in range(s):
            for x in range(s):
                hits = 0
                for j in range(ss):
                    for i in range(ss):
                        if inside((x + (i + 0.5) / ss) * k, (y + (j + 0.5) / ss) * k):
                            hits += 1
                if hits:
                    r, g, b = color
                    self.px[y][x] = blend(self.px[y][x], (r / 255, g / 255, b / 255, hits / (ss * ss)))


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(l, t, r, b):
    return lambda x, y: l <= x < r and t <= y < b


def seg(x0, y0, x1, y1, w):
    def f(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0, min(1, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    return f


def triangle(pts):
    (ax, ay), (bx, by), (cx, cy) = pts

    def side(px, py, qx, qy, x, y):
        return (qx - px) * (y - py) - (qy - py) * (x - px)
    return lambda x, y: (side(ax, ay, bx, by, x, y) >= 0 and side(bx, by, cx, cy, x, y) >= 0
                         and side(cx, cy, ax, ay, x, y) >= 0)


def arc(cx, cy, r, w, a0, a1):
    """A thick circular arc from angle a0 to a1 (degrees, clockwise from east in screen space)."""
    def f(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > w / 2:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        lo, hi = a0 % 360, a1 % 360
        return lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)
    return f


def draw_stop(c):
    c.shape(circle(16, 16, 15), (128, 0, 0))
    c.shape(circle(16, 16, 13.8), (224, 32, 32))
    c.shape(seg(10.5, 10.5, 21.5, 21.5, 3.6), (255, 255, 255))
    c.shape(seg(21.5, 10.5, 10.5, 21.5, 3.6), (255, 255, 255))


def draw_exclamation(c):
    tri = [(16, 1.5), (31, 29.5), (1, 29.5)]
    c.shape(triangle(tri), (96, 64, 0))
    c.shape(triangle([(16, 4.2), (28.6, 28), (3.4, 28)]), (255, 212, 0))
    c.shape(lambda x, y: 14.3 <= x <= 17.7 and 10 <= y <= 20.5, (0, 0, 0))
    c.shape(circle(16, 24, 1.9), (0, 0, 0))


def draw_information(c):
    c.shape(circle(16, 16, 15), (16, 48, 140))
    c.shape(circle(16, 16, 13.8), (40, 96, 216))
    c.shape(circle(16, 9, 2.2), (255, 255, 255))
    c.shape(rect(14.2, 13, 17.8, 24.5), (255, 255, 255))
    c.shape(rect(12, 22.6, 20, 24.6), (255, 255, 255))
    c.shape(rect(12.8, 13, 14.2, 14.8), (255, 255, 255))


def draw_question(c):
    c.shape(circle(16, 16, 15), (16, 48, 140))
    c.shape(circle(16, 16, 13.8), (40, 96, 216))
    c.shape(arc(16, 12.2, 4.6, 3.4, 180, 90), (255, 255, 255))
    c.shape(seg(16, 16.8, 16, 19.5, 3.4), (255, 255, 255))
    c.shape(circle(16, 24.2, 2.0), (255, 255, 255))


def draw_application(c):
    c.shape(rect(2, 4, 30, 28), (64, 64, 64))
    c.shape(rect(3, 5, 29, 27), (255, 255, 255))
    c.shape(rect(3, 5, 29, 10), (32, 64, 160))
    c.shape(rect(25, 6, 28, 9), (204, 204, 204))


def icon_image(draw, size):
    c = Canvas(size)
    draw(c)
    xor = bytearray()
    for y in reversed(range(size)):
        for x in range(size):
            r, g, b, a = c.px[y][x]
            xor += bytes([round(b * 255), round(g * 255), round(r * 255), round(a * 255)])
    stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(size)):
        row = bytearray(stride)
        for x in range(size):
            if c.px[y][x][3] < 0.5:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def write_ico(name, draw):
    images = [(s, icon_image(draw, s)) for s in (32, 16)]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in images:
        out += struct.pack('<BBBBHHII', s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(out)


# The hand cursor: X black, . white, anything else transparent. The hot spot is the finger tip.
HAND = [
    "     XX          ",
    "    X..X         ",
    "    X..X         ",
    "    X..X         ",
    "    X..X         ",
    "    X..XXX       ",
    "    X..X..XXX    ",
    "    X..X..X..XX  ",
    " XX X..X..X..X.X ",
    "X..XX........X..X",
    "X...X...........X",
    " X..............X",
    "  X.............X",
    "  X............X ",
    "   X...........X ",
    "   X..........X  ",
    "    X.........X  ",
    "    X........X   ",
    "     X.......X   ",
    "     X.......X   ",
    "     XXXXXXXXX   ",
]
HAND_HOT = (5, 0)


def write_cur(name, art, hot):
    size = 32
    stride = 4
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(size)):
        xrow = bytearray(stride)
        mrow = bytearray(stride)
        line = art[y] if y < len(art) else ""
        for x in range(size):
            ch = line[x] if x < len(line) else ' '
            if ch == '.':
                xrow[x // 8] |= 0x80 >> (x % 8)
            elif ch != 'X':
                mrow[x // 8] |= 0x80 >> (x % 8)
        xor += xrow
        mask += mrow
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 2)
    data = header + palette + bytes(xor) + bytes(mask)
    out = struct.pack('<HHH', 0, 2, 1)
    out += struct.pack('<BBBBHHII', size, size, 0, 0, hot[0], hot[1], len(data), 6 + 16)
    out += data
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    write_ico('application.ico', draw_application)
    write_ico('stop.ico', draw_stop)
    write_ico('question.ico', draw_question)
    write_ico('exclamation.ico', draw_exclamation)
    write_ico('information.ico', draw_information)
    write_cur('hand.cur', HAND, HAND_HOT)
