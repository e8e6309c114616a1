#!/usr/bin/env python3
"""Draws the showcase's sprite sheet (sheet.png) and writes its sound effects
(8-bit mono WAVE at 44100 per second). Run it in this folder; the files it
makes are committed, so the game needs nothing but the player.

The sheet holds one-pixel black frames on a white background; the inside of
every frame is one pattern and its black is transparent. Patterns, numbered
row by row from $pat_sheet:
   0- 1  the ship, two frames of its flame
   2- 5  a star turning
   6- 7  a rock turning
   8-11  a burst growing and fading
  12     a heart (one life)
"""
import math
import struct
import zlib

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)


class Sheet:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[WHITE] * width for _ in range(height)]

    def put(self, x, y, color):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = color

    def frame(self, left, top, w, h, paint):
        """A frame whose inside (w x h) starts at (left + 1, top + 1); paint(x,
        y) gives the colour of each inside pixel (None: transparent)."""
        for x in range(left, left + w + 2):
            self.put(x, top, BLACK)
            self.put(x, top + h + 1, BLACK)
        for y in range(top, top + h + 2):
            self.put(left, y, BLACK)
            self.put(left + w + 1, y, BLACK)
        for y in range(h):
            for x in range(w):
                c = paint(x + 0.5 - w / 2, y + 0.5 - h / 2)
                self.put(left + 1 + x, top + 1 + y, c if c else BLACK)

    def png(self):
        raw = b''.join(b'\0' + bytes(v for p in row for v in p) for row in self.pixels)
        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))
        header = struct.pack('>IIBBBBB', self.width, self.height, 8, 2, 0, 0, 0)
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def inside_polygon(x, y, points):
    inside = False
    for i in range(len(points)):
        (x1, y1), (x2, y2) = points[i], points[i - 1]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            inside = not inside
    return inside


def ship(flame):
    hull = [(0, -15), (7, 2), (17, 10), (6, 9), (0, 12), (-6, 9), (-17, 10), (-7, 2)]
    def paint(x, y):
        if abs(x) < 2.5 and -9 < y < -3:
            return (120, 220, 255)          # the cockpit
        if inside_polygon(x, y, hull):
            return (200, 210, 230) if abs(x) < 6 else (90, 120, 200)
        length = 3 if flame == 0 else 5
        if abs(x) < 3 and 12 <= y < 12 + length:
            return (255, 200, 60) if abs(x) < 1.5 else (255, 110, 30)
        return None
    return paint


def star(turn):
    points = []
    for k in range(10):
        a = math.radians(turn + k * 36 - 90)
        r = 11 if k % 2 == 0 else 4.5
        points.append((r * math.cos(a), r * math.sin(a)))
    def paint(x, y):
        if inside_polygon(x, y, points):
            return (255, 250, 160) if x * x + y * y < 9 else (255, 215, 40)
        return None
    return paint


def rock(turn):
    bumps = [13, 12, 14, 11, 13, 12, 14, 12, 11, 13]
    def paint(x, y):
        a = (math.degrees(math.atan2(y, x)) - turn) % 360
        i = int(a / 36)
        f = a / 36 - i
        r = bumps[i] * (1 - f) + bumps[(i + 1) % 10] * f
        d = math.hypot(x, y)
        if d >= r:
            return None
        cx, cy = 4 * math.cos(math.radians(turn)), 4 * math.sin(math.radians(turn))
        if math.hypot(x - cx, y - cy) < 3 or math.hypot(x + 5, y - 4) < 2:
            return (90, 80, 75)             # craters
        shade = 150 - int(d * 4)
        return (shade, shade - 15, shade - 25)
    return paint


def burst(step):
    def paint(x, y):
        d = math.hypot(x, y)
        outer = 5 + step * 4
        if outer - 3 <= d < outer:
            return [(255, 255, 200), (255, 220, 80), (255, 150, 40), (200, 70, 30)][step]
        if step < 2 and d < outer - 4:
            return (255, 240, 150)
        return None
    return paint


def heart(x, y):
    x, y = x / 7, -(y + 1) / 7
    if (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0:
        return (240, 60, 90)
    return None


def make_sheet():
    sheet = Sheet(256, 160)
    # Every frame of a row has its top edge on the same line, so the
    # patterns are numbered left to right.
    for i in range(2):
        sheet.frame(2 + i * 44, 2, 40, 32, ship(i))
    for i in range(4):
        sheet.frame(2 + i * 28, 40, 24, 24, star(i * 18))
    for i in range(2):
        sheet.frame(2 + i * 36, 70, 32, 32, rock(i * 45))
    for i in range(4):
        sheet.frame(2 + i * 36, 108, 32, 32, burst(i))
    sheet.frame(150, 108, 16, 16, heart)
    return sheet.png()


def wave(path, samples):
    data = bytes(max(0, min(255, int(128 + s))) for s in samples)
    fmt = struct.pack('<IHHIIHH', 16, 1, 1, 44100, 44100, 1, 8)
    header = (b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVE' + b'fmt ' + fmt +
              b'data' + struct.pack('<I', len(data)))
    with open(path, 'wb') as f:
        f.write(header + data)


def tone(ms, freq, decay, sweep=0.0, noise=0.0, level=90):
    import random
    random.seed(7)
    out = []
    phase = 0.0
    for i in range(int(44100 * ms / 1000)):
        t = i / 44100
        phase += 2 * math.pi * freq * (1 + sweep * t) / 44100
        v = math.sin(phase) * (1 - noise) + (random.random() * 2 - 1) * noise
        out.append(level * math.exp(-t * decay) * v)
    return out


def make_sounds():
    wave('catch.wav', tone(120, 990, 20, sweep=4))
    wave('crash.wav', tone(450, 110, 7, sweep=-1.2, noise=0.7, level=110))
    wave('start.wav', tone(250, 440, 6, sweep=3))


if __name__ == '__main__':
    with open('sheet.png', 'wb') as f:
        f.write(make_sheet())
    make_sounds()
