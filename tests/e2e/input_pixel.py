#!/usr/bin/env python3
"""Prints the colour of one pixel of an X11 window as "R G B" (0..255 each).

usage: input_pixel.py WINDOW_ID X Y
"""
import ctypes
import ctypes.util
import sys

ALL_PLANES = 0xFFFFFFFFFFFFFFFF
Z_PIXMAP = 2


def main():
    window, x, y = int(sys.argv[1], 0), int(sys.argv[2]), int(sys.argv[3])
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XGetImage.restype = ctypes.c_void_p
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XGetPixel.restype = ctypes.c_ulong
    x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    x11.XDestroyImage = None  # A macro in Xlib; the image is freed with the process
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    image = x11.XGetImage(display, window, x, y, 1, 1, ALL_PLANES, Z_PIXMAP)
    if not image:
        sys.exit("cannot read the window")
    pixel = x11.XGetPixel(image, 0, 0)
    print((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    main()
