#!/usr/bin/env python3
"""Makes the tutorial's picture and sound: sprites.png (a ship and a star,
each in a black frame on a white sheet) and catch.wav (a short rising blip).
Run it in this folder: python3 make_assets.py"""
import math
import struct
import wave
import zlib

WHITE, BLACK = (255, 255, 255), (0, 0, 0)
BLUE, YELLOW, RED = (102, 204, 255), (255, 221, 51), (255, 80, 60)


def frame(pixels, left, top, width, height):
    """A one-pixel black frame around the inside (left+1, top+1, width x height),
    the inside filled black: black is the pattern's see-through colour."""
    for y in range(top, top + height + 2):
        for x in range(left, left + width + 2):
            pixels[y][x] = BLACK


def ship(pixels, left, top):
    # A 32 x 24 ship pointing up: a blue triangle with a red flame.
    for y in range(20):
        half = y * 15 // 19
        for x in range(16 - half, 16 + half):
            pixels[top + y][left + x] = BLUE
    for y in range(20, 24):
        for x in range(12, 20):
            pixels[top + y][left + x] = RED


def star(pixels, left, top):
    # A 16 x 16 yellow diamond.
    for y in range(16):
        half = 8 - abs(2 * y - 15) // 2
        for x in range(8 - half, 8 + half):
            pixels[top + y][left + x] = YELLOW


def write_png(name, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(name, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def write_blip(name):
    rate, samples = 22050, 3300
    out = []
    for i in range(samples):
        t = i / rate
        pitch = 660 + 1320 * i / samples
        loud = 0.5 * (1 - i / samples)
        out.append(int(32767 * loud * math.sin(2 * math.pi * pitch * t)))
    with wave.open(name, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(struct.pack("<%dh" % len(out), *out))


pixels = [[WHITE] * 58 for _ in range(28)]
frame(pixels, 1, 1, 32, 24)
ship(pixels, 2, 2)
frame(pixels, 37, 1, 16, 16)
star(pixels, 38, 2)
write_png("sprites.png", pixels)
write_blip("catch.wav")
