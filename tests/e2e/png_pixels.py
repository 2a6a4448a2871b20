#!/usr/bin/env python3
"""Prints "R G B" of pixels of a PNG screenshot of the tick-exact mode, one line per "X Y"
pair given, in their order.

usage: png_pixels.py FILE.png X Y [X Y ...]
"""
import sys

from screen_colour import png_image


def main():
    width, _, stride, data = png_image(sys.argv[1])
    points = [int(v) for v in sys.argv[2:]]
    for x, y in zip(points[0::2], points[1::2]):
        at = y * stride + 4 * x
        print(data[at + 2], data[at + 1], data[at])


if __name__ == "__main__":
    main()
