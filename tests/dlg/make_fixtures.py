#!/usr/bin/env python3
"""Writes the pictures of the dialog tests' resource script: an icon with three sizes of distinct
colours, an 8-bit and a 24-bit bitmap with known pixels. The outputs are committed."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def icon_image(size, bgr):
    xor = bytes(list(bgr) + [0]) * (size * size)
    stride = ((size + 31) // 32) * 4
    mask = bytes(stride * size)  # all opaque
    hdr = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return hdr + xor + mask


def write_icon():
    images = [(16, (0, 0, 255)), (32, (0, 255, 0)), (48, (255, 0, 0))]  # red, green, blue (BGR)
    datas = [(s, icon_image(s, c)) for s, c in images]
    out = struct.pack('<HHH', 0, 1, len(datas))
    off = 6 + 16 * len(datas)
    for s, d in datas:
        out += struct.pack('<BBBBHHII', s, s, 0, 0, 1, 32, len(d), off)
        off += len(d)
    for _, d in datas:
        out += d
    open(os.path.join(HERE, 'sizes.ico'), 'wb').write(out)


def write_bmp(name, width, height, bpp, palette, rows):
    """rows: top-down lists of palette indexes (8-bit) or (r, g, b) tuples (24-bit)."""
    stride = ((width * bpp + 31) // 32) * 4
    bits = b''
    for row in reversed(rows):
        line = b''
        for px in row:
            line += bytes([px]) if bpp == 8 else bytes([px[2], px[1], px[0]])
        bits += line + bytes(stride - len(line))
    pal = b''.join(bytes([b, g, r, 0]) for r, g, b in palette)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bpp, 0, len(bits), 0, 0, len(palette), 0)
    off = 14 + len(info) + len(pal)
    head = b'BM' + struct.pack('<IHHI', off + len(bits), 0, 0, off)
    open(os.path.join(HERE, name), 'wb').write(head + info + pal + bits)


if __name__ == '__main__':
    write_icon()
    pal = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
    write_bmp('pal8.bmp', 5, 3, 8, pal, [[1, 2, 3, 4, 0], [0, 0, 0, 0, 0], [4, 3, 2, 1, 1]])
    write_bmp('rgb24.bmp', 3, 2, 24, [], [[(10, 20, 30), (40, 50, 60), (70, 80, 90)],
                                          [(255, 0, 0), (0, 255, 0), (0, 0, 255)]])
