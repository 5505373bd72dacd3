#!/usr/bin/env python3
"""Draws the application's pictures: the icon (tintora.ico, 16x16 and 32x32) and the About page
picture (about.bmp, 224x238, 24 bits). Both are plain geometry (a colour wheel and an eyedropper),
rendered with 4x4 supersampling; run it again after changing a shape. Needs only Python 3.

With --icons FOLDER NAME it writes the same icon as PNG files for the desktop instead, one per
size of the hicolor theme: FOLDER/SIZExSIZE/apps/NAME.png (the build does this)."""

import colorsys
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def wheel(x, y, cx, cy, r):
    """Colour of a hue/saturation wheel at (x, y), or None outside it."""
    dx, dy = x - cx, y - cy
    d = math.hypot(dx, dy)
    if d > r:
        return None
    hue = (math.atan2(-dy, dx) / (2 * math.pi)) % 1.0
    red, green, blue = colorsys.hsv_to_rgb(hue, min(1.0, d / r), 1.0)
    return (red * 255, green * 255, blue * 255)


def seg_dist(px, py, ax, ay, bx, by):
    """Distance from a point to the segment a-b."""
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - ax - t * vx, py - ay - t * vy)


def dropper(u, v, scale):
    """The eyedropper over the wheel, in units of the 32-pixel icon; None where it is not."""
    # Rubber bulb at the upper right, glass tube down to the tip near the wheel's centre.
    if math.hypot(u - 26.5, v - 5.5) <= 4.2:
        return (204, 41, 0)
    if seg_dist(u, v, 23.5, 8.5, 25.5, 6.5) <= 3.2:  # collar
        return (70, 70, 70)
    d = seg_dist(u, v, 13.0, 19.0, 23.0, 9.0)
    if d <= 2.1:
        return (255, 255, 255) if d <= 1.0 and scale >= 1.5 else (60, 60, 60)
    if seg_dist(u, v, 11.0, 21.0, 13.0, 19.0) <= 1.2:  # tip
        return (30, 30, 30)
    return None


def icon_pixel(u, v):
    """RGBA of the icon at (u, v) in 0..32 units."""
    c = dropper(u, v, 2.0)
    if c:
        return c + (255,)
    w = wheel(u, v, 13.0, 18.0, 12.5)
    if w:
        # A thin dark rim keeps the wheel visible on a white desktop.
        if math.hypot(u - 13.0, v - 18.0) > 11.0:
            return (88, 88, 88, 255)
        return w + (255,)
    return (0, 0, 0, 0)


def render(size, sample):
    """size x size RGBA pixels of sample(u, v) over 0..32, 4x4 supersampled."""
    rows = []
    k = 32.0 / size
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    r, g, b, a = sample((x + (sx + 0.5) / 4) * k, (y + (sy + 0.5) / 4) * k)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            a = acc[3] / 16
            if acc[3] > 0:
                row.append(tuple(int(round(c / acc[3])) for c in acc[:3]) + (int(round(a)),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def ico_image(size):
    """One icon image: BITMAPINFOHEADER, 32-bit BGRA rows bottom-up, AND mask."""
    px = render(size, icon_pixel)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    mask = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for y in reversed(range(size)):
        bits = bytearray(mask_stride)
        for x in range(size):
            r, g, b, a = px[y][x]
            if a < 128:
                # Transparent: black in the colour plane, set in the AND mask.
                xor += bytes((0, 0, 0, 0))
                bits[x // 8] |= 0x80 >> (x % 8)
            else:
                xor += bytes((b, g, r, 255))
        mask += bits
    return header + bytes(xor) + bytes(mask)


def write_ico(path):
    images = [ico_image(16), ico_image(32)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((16, 32), images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    with open(path, "wb") as f:
        f.write(out)


def about_pixel(x, y):
    """RGB of the About picture (224 x 238) at (x, y)."""
    # Background: the skin grey fading to white downwards.
    t = y / 238.0
    base = 204 + (255 - 204) * t
    col = (base, base, base)
    # Soft shadow, then the wheel.
    if math.hypot(x - 116, y - 98) <= 86:
        col = tuple(c * 0.82 for c in col)
    w = wheel(x, y, 112, 94, 84)
    if w:
        col = w
        if math.hypot(x - 112, y - 94) > 82:
            col = (88, 88, 88)
    # An eyedropper lying across the wheel, drawn at seven times the icon's size.
    d = dropper((x - 112) / 7.0 + 13.0, (y - 94) / 7.0 + 18.0, 7.0)
    if d:
        col = d
    # Six swatches along the bottom: the palette's red steps.
    if 196 <= y < 226:
        for i in range(6):
            left = 10 + i * 35
            if left <= x < left + 29:
                if x in (left, left + 28) or y in (196, 225):
                    col = (128, 128, 128)
                else:
                    col = (51 * i, 51 * (5 - i) // 2, 255 - 51 * i)
    return col


def write_bmp(path, width, height, pixel):
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            acc = [0.0, 0.0, 0.0]
            for sy in range(2):
                for sx in range(2):
                    c = pixel(x + (sx + 0.5) / 2, y + (sy + 0.5) / 2)
                    for i in range(3):
                        acc[i] += c[i]
            r, g, b = (int(round(a / 4)) for a in acc)
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        data += row
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(head + info + bytes(data))


def write_png(path, size):
    """The icon at size x size as an 8-bit RGBA PNG."""
    px = render(size, icon_pixel)
    raw = bytearray()
    for row in px:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    with open(path, "wb") as f:
        f.write(data + chunk(b"IEND", b""))


ICON_SIZES = (16, 32, 48, 64, 128, 256)

if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--icons":
        for size in ICON_SIZES:
            folder = os.path.join(sys.argv[2], "%dx%d" % (size, size), "apps")
            os.makedirs(folder, exist_ok=True)
            write_png(os.path.join(folder, sys.argv[3] + ".png"), size)
    elif len(sys.argv) == 1:
        write_ico(os.path.join(HERE, "tintora.ico"))
        write_bmp(os.path.join(HERE, "about.bmp"), 224, 238, about_pixel)
    else:
        sys.exit("usage: make_art.py [--icons FOLDER NAME]")
