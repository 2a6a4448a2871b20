#!/usr/bin/env python3
"""Saves a window's picture as a binary PPM file, for the end-to-end scripts to keep what
they saw beside their checks.

usage: screenshot.py WINDOW_ID FILE.ppm
"""
import sys

from screen_colour import window_image


def main():
    window, path = int(sys.argv[1], 0), sys.argv[2]
    width, height, stride, data = window_image(window)
    out = bytearray()
    for y in range(height):
        row = y * stride
        for x in range(width):
            out += bytes((data[row + 4 * x + 2], data[row + 4 * x + 1], data[row + 4 * x]))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(out)


if __name__ == "__main__":
    main()
