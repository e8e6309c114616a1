#!/usr/bin/env python3
"""Writes bunnies.bmp: eight framed 32 x 32 bunnies on white, each frame in
magenta (the transparent colour of the pattern it encloses)."""
import struct
import sys

KEY = (255, 0, 255)
WIDTH, HEIGHT = 8 * 35 + 2, 36


def bunny(k, x, y):
    """The colour of pixel (x, y) of bunny k, or KEY where it is transparent."""
    cx, cy = x - 16, y - 18
    body = cx * cx + cy * cy <= 13 * 13
    ears = (abs(cx) in (5, 6, 7)) and 1 <= y <= 8
    if not (body or ears):
        return KEY
    if abs(cx) == 5 and y == 14:
        return (0, 0, 0)  # eyes
    shade = 200 + (k * 7) % 55
    return (shade, shade - (k * 20) % 120, 255 - (k * 31) % 200)


def main(path):
    pixels = [[(255, 255, 255)] * WIDTH for _ in range(HEIGHT)]
    for k in range(8):
        x0 = 1 + 35 * k
        for y in range(1, 35):
            for x in range(x0, x0 + 34):
                pixels[y][x] = KEY
        for y in range(32):
            for x in range(32):
                pixels[2 + y][x0 + 1 + x] = bunny(k, x, y)
    row_bytes = (WIDTH * 3 + 3) & ~3
    data = bytearray()
    for y in reversed(range(HEIGHT)):
        row = bytearray()
        for (r, g, b) in pixels[y]:
            row += bytes((b, g, r))
        row += b"\0" * (row_bytes - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "bunnies.bmp")
