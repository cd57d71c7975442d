#!/usr/bin/python3
"""Draws the drop-down arrow of the theme's combo boxes: a small downward
triangle in the theme's muted text colour (#94A3B8), antialiased, as PNG.

Usage: scripts/make-arrow.py resources/icon/arrow-down.png
"""
import sys

import png_mask

WIDTH, HEIGHT = 8, 5
COLOUR = (0x94, 0xA3, 0xB8)


def inside(x, y):
    # the triangle (0, 0) - (WIDTH, 0) - (WIDTH / 2, HEIGHT)
    return 0 <= y <= HEIGHT and abs(x - WIDTH / 2) <= (HEIGHT - y) * (WIDTH / 2) / HEIGHT


png_mask.write(sys.argv[1], WIDTH, HEIGHT, COLOUR, inside)
