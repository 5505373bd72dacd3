#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz harnesses (corpus/<harness>/). Each seed is a small input in
the layout its harness reads; libFuzzer grows the rest from them."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(harness, name, data):
    d = os.path.join(HERE, "corpus", harness)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def s(b, limit=255):
    """A length-prefixed string, as fuzz::Reader::Str reads it."""
    b = b.encode() if isinstance(b, str) else b
    return bytes([min(len(b), limit)]) + b[:limit]


def u16(x):
    return struct.pack("<H", x)


def u32(x):
    return struct.pack("<I", x & 0xFFFFFFFF)


# --- profile: file length, file bytes, an odd name, then operations.
def profile(name, text, ops):
    text = text.encode()
    put("profile", name, u16(len(text)) + text + s("odd name.ini") + b"".join(ops))


def read(sec, key, size=64, path=0):
    return bytes([0 | path << 4]) + s(sec) + s(key) + u32(size)


def write(sec, key, value, op=4, path=0):
    return bytes([op | path << 4]) + s(sec) + s(key) + s(value)


profile("cset", "[TINTORA]\nAllwaysTop=0\n", [read("TINTORA", "AllwaysTop"), write("TINTORA", "AllwaysTop", "1"),
                                               read("TINTORA", "AllwaysTop", 2)])
profile("crlf", "; comment\r\n[A]\r\nx = \"quoted\"\r\n\r\n[B]\r\ny=2", [
    write("B", "z", "3"), write("A", "x", "", 5), write("c", "k", "v"), bytes([1]) + s("") + s("") + u32(300),
    bytes([2]) + s("a") + s("") + u32(5), bytes([3]) + s("B") + s("y")])
profile("readonly", "[S]\nk=v\n", [bytes([7 | 8]) + s("") + s(""), write("S", "k", "w"), bytes([7]) + s("") + s(""),
                                   write("S", None and "" or "k", "w", 6)])
profile("paths", "[S]\nk=v", [write("S", "k", "1", path=3), write("S", "k", "1", path=4), write("S", "k", "1", path=5),
                              read("S", "k", 10, path=3)])
profile("odd", "[a]b]\n=v\n[[x]\n;k=1\nk\n[A]\nK=dup\n", [write("A", "k", "x"), write(" a", "new", "'q'"),
                                                         write("A", "", "", 6)])

# --- webpage: content type, then the body.
put("webpage", "utf8", s("text/html; charset=utf-8") +
    "<html><head><title>t</title><style>p{}</style></head><body><p>颜色 &amp; &#x4E2D;&lt;</p>"
    "<script>x<y</script><br>line<div>block</div>&nbsp;&unknown; &#1114112;</body></html>".encode())
put("webpage", "gb2312", s("text/html") + b'<meta charset="gb2312"><p>' + "中文网页".encode("gb2312") + b"</p>")
put("webpage", "cp1252", s("text/plain; charset=windows-1252") + b"caf\xe9 \x80 \x81")
put("webpage", "metahttp", s("") + b'<meta http-equiv="Content-Type" content="text/html; charset=GBK">' +
    "测试".encode("gbk") + b"<pre>a\n\n\n\nb</pre><template>x</template>")


# --- pcf: a one-glyph font in two of the forms the format allows.
def tiny_pcf(msb_bytes, msb_bits, compressed, pad_shift, unit_shift):
    def fmt(comp=False):
        return (0x100 if comp else 0) | pad_shift | (4 if msb_bytes else 0) | (8 if msb_bits else 0) | unit_shift << 4

    def U32(x):
        return struct.pack(">I" if msb_bytes else "<I", x)

    def U16(x):
        return struct.pack(">H" if msb_bytes else "<H", x)

    strings = b""

    def add(t):
        nonlocal strings
        at = len(strings)
        strings += t + b"\0"
        return at

    props = [(add(b"FAMILY_NAME"), 1, add(b"Tiny")), (add(b"PIXEL_SIZE"), 0, 9),
             (add(b"CHARSET_REGISTRY"), 1, add(b"ISO10646"))]
    p = struct.pack("<I", fmt()) + U32(3)
    for n, isstr, v in props:
        p += U32(n) + bytes([isstr]) + U32(v)
    p += b"\0" + U32(len(strings)) + strings
    m = struct.pack("<I", fmt(compressed))
    if compressed:
        m += U16(2) + bytes(x + 0x80 for x in (0, 0, 5, 0, 0, 1, 11, 12, 2, 1))
    else:
        m += U32(2) + b"".join(U16(x) for x in (0, 0, 5, 0, 0, 0, 1, 11, 12, 2, 1, 0))
    rows = ["#........#", ".########.", "#.#.#.#.#."]
    pad, unit = 1 << pad_shift, 1 << unit_shift
    row_bytes = (10 + pad * 8 - 1) // (pad * 8) * pad
    data = b""
    for r in rows:
        row = bytearray(row_bytes)
        for x in range(10):
            if r[x] == "#":
                row[x // 8] |= 0x80 >> (x % 8)
        if not msb_bits:
            row = bytearray(int(f"{b:08b}"[::-1], 2) for b in row)
        if msb_bits != msb_bytes and unit > 1:
            for i in range(0, len(row) - unit + 1, unit):
                row[i:i + unit] = row[i:i + unit][::-1]
        data += bytes(row)
    b = struct.pack("<I", fmt()) + U32(2) + U32(0) + U32(0) + b"".join(U32(len(data)) for _ in range(4)) + data
    e = struct.pack("<I", fmt()) + b"".join(U16(x) for x in (0x40, 0x42, 0, 0, 0, 0xFFFF, 1, 0xFFFF))
    tables = [p, m, b, e]
    out = b"\1fcp" + struct.pack("<I", 4)
    offset = 8 + 4 * 16
    for i, (t, typ) in enumerate(zip(tables, (1, 4, 8, 32))):
        out += struct.pack("<IIII", typ, fmt(i == 1 and compressed), len(t), offset)
        offset += len(t)
    return out + b"".join(tables)


put("pcf", "lsb", tiny_pcf(False, False, False, 0, 0))
put("pcf", "msb_compressed", tiny_pcf(True, False, True, 2, 2))

# --- text: font, then up to four drawing operations.
def font(height, weight=400, flags=0, face=0, charset=134):
    return u32(height + 300) + bytes([1]) + u32(weight) + bytes([flags, face]) + u32(3600) + bytes([charset]) + u16(0)


def draw(kind, fmt, text, extra=b""):
    return bytes([kind]) + u32(fmt) + bytes([0]) + u32(10 + 40) + u32(5 + 40) + u32(60 + 40) + u32(40 + 40) + \
        s(text) + bytes([1]) + extra


DT_EXPANDTABS, DT_WORDBREAK, DT_CALCRECT, DT_END_ELLIPSIS, DT_MODIFYSTRING = 0x40, 0x10, 0x400, 0x8000, 0x10000
put("text", "tabs", font(-12) + draw(1, DT_EXPANDTABS, "a\tb\t颜色", u32(0x7FFFFFF0) + u32(0) + u32(0) + bytes([0, 1])))
put("text", "wrap", font(-16, 700, 1 | 2 | 8, 1) + draw(0, DT_WORDBREAK | DT_END_ELLIPSIS | DT_MODIFYSTRING,
                                                       "&File 中文 long words here") + draw(0, DT_CALCRECT, "x\r\ny"))
put("text", "extout", font(40, 400, 4, 4) + draw(2, 0, "Hi中", bytes(40) + u16(6) + bytes([1, 1])))

# --- edit: style, initial text, size, limit, then operations.
ES_MULTILINE, ES_AUTOVSCROLL, ES_AUTOHSCROLL, ES_WANTRETURN = 4, 0x40, 0x80, 0x1000
put("edit", "single", u16(ES_AUTOHSCROLL) + s("hello") + u32(200) + u32(20) + bytes([0]) +
    bytes([1]) + s("typed 中") + bytes([0]) + s("pasted\r\ntext") + bytes([2, VK := 0x24, 1]) + bytes([5, 0]) +
    bytes([4, 0]) + bytes([3]) + u16(9) + u16(8 + 3) + bytes([6, 1]) + s("replaced"))
put("edit", "multi", u16(ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN) + s("a\r\nb") + u32(150) + u32(60) +
    bytes([1]) + u32(12) + bytes([1]) + s("line one\rline two") + bytes([2, 2, 3]) + bytes([8]) + u32(10) + u32(5) +
    u32(150) + u32(45) + bytes([4, 1]) + bytes([9, 0]))

# --- resources: built entries (type index, id, size, data) or a raw image.
def dlgtemplate(cls=None, items=1):
    t = struct.pack("<IIHhhhh", 0x80C80040 | 0x10000000, 0, items, 10, 10, 120, 60)
    t += b"\0\0" + ((cls.encode("utf-16-le") + b"\0\0") if cls else b"\0\0") + "Fuzz".encode("utf-16-le") + b"\0\0"
    t += struct.pack("<H", 9) + "SimSun".encode("utf-16-le") + b"\0\0"
    for i in range(items):
        while len(t) % 4:
            t += b"\0"
        t += struct.pack("<IIhhhhH", 0x50010000, 0, 5, 5 + 15 * i, 50, 12, 100 + i)
        t += b"\xff\xff\x80\x00" + "OK".encode("utf-16-le") + b"\0\0" + b"\0\0"
    return t


def entry(type_index, ident, data):
    return bytes([type_index, ident - 1, 0, 0, 0]) + u16(len(data)) + data


strings = b"".join(struct.pack("<H", len(x)) + x.encode("utf-16-le") for x in ["", "One", "二"] + [""] * 13)
bmp = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, 16, 0, 0, 0, 0) + bytes(16)
put("resources", "dialog", bytes([0]) + entry(4, 1, dlgtemplate()) + entry(5, 1, strings) + entry(1, 2, bmp))
put("resources", "classdialog", bytes([0]) + entry(4, 2, dlgtemplate("#32770", 2)))
raw = bytes(32)
raw = bytearray(raw)
raw[4] = 32
raw[8] = raw[9] = raw[12] = raw[13] = 0xFF
put("resources", "raw", bytes([1]) + bytes(raw))

# --- colordlg: 20 colours, result, flags, step count, then steps.
CC_RGBINIT, CC_FULLOPEN = 1, 2
steps = (bytes([0]) + u32(50) + u32(50) + bytes([0]) +      # click
         u32(200) + u32(150) + bytes([1]) + u32(80) + u32(90) +  # drag
         u32(10) + u32(10) + bytes([2]) + s("12") +           # type
         u32(10) + u32(10) + bytes([3, 0]) +                  # tab
         u32(10) + u32(10) + bytes([5]) + u32(5) + s("255"))   # a control's text
put("colordlg", "full", b"".join(u32(0xFFFFFF) for _ in range(20)) + u32(0x0000FF) + u16(CC_RGBINIT | CC_FULLOPEN) +
    u32(5) + steps)
put("colordlg", "small", b"".join(u32(i * 0x0A0B0C) for i in range(20)) + u32(0) + u16(0) + u32(2) +
    u32(5) + u32(5) + bytes([3, 2]))
