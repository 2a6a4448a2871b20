#!/usr/bin/env python3
"""Saves a window's picture as a binary PPM file, for the end-to-end scripts to keep what
they saw beside their checks.

usage: screenshot.py WINDOW_ID FILE.ppm
"""
import ctypes
import ctypes.util
import sys

from screen_colour import ALL_PLANES, Z_PIXMAP, XImage, XWindowAttributes


def main():
    window, path = int(sys.argv[1], 0), sys.argv[2]
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    attributes = XWindowAttributes()
    x11.XGetWindowAttributes(display, window, ctypes.byref(attributes))
    width, height = attributes.width, attributes.height
    image = x11.XGetImage(display, window, 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
    if not image or image.contents.bits_per_pixel != 32:
        sys.exit("cannot read the window")
    info = image.contents
    data = ctypes.string_at(info.data, info.bytes_per_line * info.height)
    out = bytearray()
    for y in range(height):
        row = y * info.bytes_per_line
        for x in range(width):
            b, g, r = data[row + 4 * x], data[row + 4 * x + 1], data[row + 4 * x + 2]
            out += bytes((r, g, b))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(out)


if __name__ == "__main__":
    main()
