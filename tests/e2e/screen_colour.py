#!/usr/bin/env python3
"""Counts the pixels of a colour class in a window and prints "COUNT X Y": how many pixels
of the rectangle belong to the class and their mean position (0 0 when none). Every second
pixel of every second row is read, which is plenty for shapes tens of pixels across.

usage: screen_colour.py WINDOW_ID|FILE.png CLASS [X0 Y0 X1 Y1]
CLASS: ship (the ship's yellow to orange), pillar (the flight test's green pillar), crosshair (white
or red, as the crosshair shows over nothing and over a target), warm (fire, sparks, flares),
cool (cyan to blue), red (the health bar's red, not orange or magenta), violet (the machine
and shock-wave guns' shots), yellow (the spread gun's pellets, the energy bar), swirl (the
singularity's violet), amber (the homing launcher's lock markers), rose (an attacking swarm's
pale pink), bright (near white), grey (a neutralised turret) or blue (a converted turret).
Without a rectangle, the whole window. A PNG file (8-bit RGB, as the tick-exact mode writes
its screenshots) is read in place of a window. With E2E_SHOT set, the rectangle read is also saved
there as a PNG picture.
"""
import ctypes
import ctypes.util
import os
import struct
import sys
import zlib

ALL_PLANES = 0xFFFFFFFFFFFFFFFF
Z_PIXMAP = 2
STEP = 2


class XImage(ctypes.Structure):
    # The leading members of Xlib's XImage, up to the ones read here.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("rest", ctypes.c_char * 256)]


def matches(kind, r, g, b):
    if kind == "ship":
        return r > 180 and r >= g > 100 and b < 90
    if kind == "pillar":
        return g > 150 and r < 0.5 * g and b < 0.7 * g
    if kind == "crosshair":
        return (r > 180 and g > 180 and b > 180) or (r > 180 and g < 90 and b < 90)
    if kind == "warm":
        return r > 150 and r > b + 60
    if kind == "cool":
        return b > 150 and g > r + 60 and b > r + 60
    if kind == "red":
        return r > 180 and g < 100 and b < 100
    if kind == "violet":
        return b > 150 and b > g + 60 and r > g
    if kind == "yellow":
        return r > 180 and g > 180 and b < 90
    if kind == "swirl":
        return b > 120 and b >= r > 1.2 * g
    if kind == "rose":
        return r > 150 and g > 80 and b > 80 and r > g + 30 and abs(g - b) < 40
    if kind == "amber":
        return r > 200 and 60 < g < 215 and b < 40
    if kind == "bright":
        return r + g + b > 450
    if kind == "grey":
        return 90 < r < 235 and max(r, g, b) - min(r, g, b) < 30
    if kind == "blue":
        return b > 150 and b > r + 70 and b > g + 30
    sys.exit("unknown colour class " + kind)


def window_image(window, rect=None):
    """The window's pixels as (width, height, bytes per line, BGRX bytes) of rect
    (x0, y0, x1, y1), the whole window without one; exits when the display cannot be read."""
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    if rect:
        x0, y0, x1, y1 = rect
    else:
        attributes = XWindowAttributes()
        x11.XGetWindowAttributes(display, window, ctypes.byref(attributes))
        x0, y0, x1, y1 = 0, 0, attributes.width, attributes.height
    image = x11.XGetImage(display, window, x0, y0, x1 - x0, y1 - y0, ALL_PLANES, Z_PIXMAP)
    if not image:
        sys.exit("cannot read the window")
    info = image.contents
    if info.bits_per_pixel != 32:
        sys.exit("expected 32 bits a pixel, got %d" % info.bits_per_pixel)
    return info.width, info.height, info.bytes_per_line, ctypes.string_at(info.data, info.bytes_per_line * info.height)


def png_image(path, rect=None):
    """The pixels of an 8-bit RGB PNG file in the form window_image gives."""
    with open(path, "rb") as f:
        raw = f.read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(raw):
        length, kind = struct.unpack(">I4s", raw[pos:pos + 8])
        body = raw[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 2:
                sys.exit("expected an 8-bit RGB picture")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    data, stride, rows, previous = zlib.decompress(idat), width * 3, [], bytearray(width * 3)
    for y in range(height):
        kind, line = data[y * (stride + 1)], bytearray(data[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = previous[i]
            c = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(line)
        previous = line
    x0, y0, x1, y1 = rect or (0, 0, width, height)
    out = bytearray()
    for y in range(y0, y1):
        for x in range(x0, x1):
            r, g, b = rows[y][3 * x:3 * x + 3]
            out += bytes((b, g, r, 0))
    return x1 - x0, y1 - y0, (x1 - x0) * 4, bytes(out)


def image(source, rect=None):
    """The pixels of a window (its id) or of a PNG file (its path)."""
    return png_image(source, rect) if source.endswith(".png") else window_image(int(source, 0), rect)


def save_png(path, width, height, stride, data):
    def row(y):
        start = y * stride
        pixels = bytearray()
        for x in range(width):
            b, g, r = data[start + 4 * x], data[start + 4 * x + 1], data[start + 4 * x + 2]
            pixels += bytes((r, g, b))
        return b"\0" + bytes(pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    rows = b"".join(row(y) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) +
                  chunk(b"IEND", b""))


def main():
    source, kind = sys.argv[1], sys.argv[2]
    rect = tuple(int(v) for v in sys.argv[3:7]) if len(sys.argv) >= 7 else None
    x0, y0 = rect[:2] if rect else (0, 0)
    width, height, stride, data = image(source, rect)
    count = sx = sy = 0
    for y in range(0, height, STEP):
        row = y * stride
        for x in range(0, width, STEP):
            b, g, r = data[row + 4 * x], data[row + 4 * x + 1], data[row + 4 * x + 2]
            if matches(kind, r, g, b):
                count += 1
                sx += x
                sy += y
    if os.environ.get("E2E_SHOT"):
        save_png(os.environ["E2E_SHOT"], width, height, stride, data)
    if count:
        print(count, x0 + sx // count, y0 + sy // count)
    else:
        print(0, 0, 0)


if __name__ == "__main__":
    main()
