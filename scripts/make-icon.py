#!/usr/bin/python3
"""Draws the window icon: a 64 x 64, 32-bit image, PNG-encoded inside an ICO file.

Usage: scripts/make-icon.py resources/icon/Http.ico
       scripts/make-icon.py --png SIZE out.png     (the same picture at SIZE x SIZE, for the icon theme)
The picture is a dark rounded tile with two arrows, out (cyan) and back (amber).
"""
import struct
import sys
import zlib

SIZE = 64
SAMPLES = 4  # supersampling per axis, for smooth edges


def inside_rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_arrow(x, y, y_mid, pointing_right):
    # shaft from 16 to 44, head from 40 to 50 (mirrored for the left arrow)
    if not pointing_right:
        x = SIZE - x
    if 14 <= x <= 40 and abs(y - y_mid) <= 3:
        return True
    if 38 <= x <= 51:
        half = (51 - x) * 0.85
        return abs(y - y_mid) <= half
    return False


def shade(x, y):
    """Returns (r, g, b, a) for one sample point."""
    if not inside_rounded_rect(x, y, 1, 1, 63, 63, 12):
        return (0, 0, 0, 0)
    border = not inside_rounded_rect(x, y, 3, 3, 61, 61, 10)
    if border:
        return (0x1E, 0x3A, 0x5F, 255)
    if inside_arrow(x, y, 23, True):
        return (0x00, 0xD4, 0xFF, 255)
    if inside_arrow(x, y, 41, False):
        return (0xF5, 0x9E, 0x0B, 255)
    t = (x + y) / (2.0 * SIZE)
    top, bottom = (0x0D, 0x1B, 0x2A), (0x0B, 0x12, 0x20)
    return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)


def render(size=SIZE):
    scale = SIZE / size  # the picture is drawn on a 64-unit grid
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter type: none
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = shade((px + (sx + 0.5) / SAMPLES) * scale, (py + (sy + 0.5) / SAMPLES) * scale)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if acc[3]:
                row += bytes(int(c / acc[3]) for c in acc[:3])
            else:
                row += b"\0\0\0"
            row.append(int(round(alpha)))
        rows.append(bytes(row))
    return b"".join(rows)


def png(raw, size=SIZE):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico(image):
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    if sys.argv[1] == "--png":
        size = int(sys.argv[2])
        with open(sys.argv[3], "wb") as out:
            out.write(png(render(size), size))
    else:
        with open(sys.argv[1], "wb") as out:
            out.write(ico(png(render())))
