#!/usr/bin/env python3
"""Saves a window's picture as a PNG file, for the end-to-end scripts to keep what they saw
beside their checks.

usage: screenshot.py WINDOW_ID FILE.png
"""
import sys

from screen_colour import save_png, window_image


def main():
    window, path = int(sys.argv[1], 0), sys.argv[2]
    save_png(path, *window_image(window))


if __name__ == "__main__":
    main()
