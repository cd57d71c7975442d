"""Writes a one-colour PNG whose alpha is a shape's coverage, antialiased by
supersampling: the drawing of the theme's small pictures (scripts/make-*.py)."""
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def write(path, width, height, colour, inside, samples=4):
    """`inside(x, y)` tells whether a point (pixel units) lies in the shape."""
    rows = b""
    for py in range(height):
        rows += b"\0"
        for px in range(width):
            hits = sum(
                inside(px + (sx + 0.5) / samples, py + (sy + 0.5) / samples)
                for sx in range(samples)
                for sy in range(samples)
            )
            rows += bytes(colour) + bytes([round(255 * hits / samples**2)])
    png = b"\x89PNG\r\n\x1a\n"
    png += _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += _chunk(b"IDAT", zlib.compress(rows, 9))
    png += _chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)
