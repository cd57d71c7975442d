#!/usr/bin/python3
"""Draws the drop-down arrow of the theme's combo boxes: a small downward
triangle in the theme's muted text colour (#94A3B8), antialiased, as PNG.

Usage: scripts/make-arrow.py resources/icon/arrow-down.png
"""
import struct
import sys
import zlib

WIDTH, HEIGHT = 8, 5
SAMPLES = 4
COLOUR = (0x94, 0xA3, 0xB8)


def inside(x, y):
    # the triangle (0, 0) - (WIDTH, 0) - (WIDTH / 2, HEIGHT)
    return 0 <= y <= HEIGHT and abs(x - WIDTH / 2) <= (HEIGHT - y) * (WIDTH / 2) / HEIGHT


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


rows = b""
for py in range(HEIGHT):
    rows += b"\0"
    for px in range(WIDTH):
        hits = sum(
            inside(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
            for sx in range(SAMPLES)
            for sy in range(SAMPLES)
        )
        rows += bytes(COLOUR) + bytes([round(255 * hits / SAMPLES**2)])

png = b"\x89PNG\r\n\x1a\n"
png += chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 9))
png += chunk(b"IEND", b"")
with open(sys.argv[1], "wb") as out:
    out.write(png)
