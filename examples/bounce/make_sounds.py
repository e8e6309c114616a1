#!/usr/bin/env python3
"""Writes the demo's two sound effects (8-bit mono WAVE): a short rising blip
for a catch and a longer falling tone for a miss."""
import math
import struct


def write_wave(path, freq, ms, decay, rate=44100):
    n = int(rate * ms / 1000)
    data = bytearray()
    for i in range(n):
        t = i / rate
        level = 100 * math.exp(-t * decay)
        v = int(128 + level * math.sin(2 * math.pi * freq * t * (1 + 0.5 * t)))
        data.append(max(0, min(255, v)))
    fmt = struct.pack('<IHHIIHH', 16, 1, 1, rate, rate, 1, 8)
    header = (b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVE' + b'fmt ' + fmt +
              b'data' + struct.pack('<I', len(data)))
    with open(path, 'wb') as f:
        f.write(header + bytes(data))


write_wave('catch.wav', 880, 90, 30.0)
write_wave('miss.wav', 220, 300, 8.0)
