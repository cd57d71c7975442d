#!/usr/bin/python3
"""Draws the tick of the theme's checked boxes: a check mark in the theme's
window colour (#0B0E14) to stand on the checked box's cyan, antialiased, as
PNG.

Usage: scripts/make-check.py resources/icon/check.png
"""
import math
import sys

import png_mask

SIZE = 14
COLOUR = (0x0B, 0x0E, 0x14)
STROKE = 1.1  # half the line's width
POINTS = [(3.0, 7.2), (5.8, 10.0), (11.0, 4.0)]


def distance(px, py, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def inside(x, y):
    return min(distance(x, y, POINTS[i], POINTS[i + 1]) for i in range(len(POINTS) - 1)) <= STROKE


png_mask.write(sys.argv[1], SIZE, SIZE, COLOUR, inside)
