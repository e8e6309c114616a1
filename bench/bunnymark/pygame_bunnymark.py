#!/usr/bin/env python3
"""The bunnymark scene in pygame, uncapped, with colour-keyed RLE surfaces:
prints the frames per second over 240 frames once the bunnies are there.
Benchmark only: pygame is not a dependency of the project."""
import os
import random
import sys
import time

import pygame

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import make_bunnies  # noqa: E402


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    pygame.init()
    screen = pygame.display.set_mode((800, 600))
    path = "/tmp/pygame-bunnies.bmp"
    make_bunnies.main(path)
    sheet = pygame.image.load(path).convert()
    looks = []
    for k in range(8):
        s = sheet.subsurface((2 + 35 * k, 2, 32, 32)).copy()
        s.set_colorkey((255, 0, 255), pygame.RLEACCEL)
        looks.append(s)
    font = pygame.font.Font(None, 20)
    bunnies = [[16 + random.random() * 768, 16 + random.random() * 200, random.random() * 10,
                random.random() * 10 - 5, random.randrange(8)] for _ in range(n)]
    frames, start = 0, None
    while True:
        for _ in pygame.event.get():
            pass
        for b in bunnies:
            b[0] += b[2]
            b[1] += b[3]
            b[3] += 0.75
            if b[0] > 784:
                b[2], b[0] = -b[2], 784
            elif b[0] < 16:
                b[2], b[0] = -b[2], 16
            if b[1] > 584:
                b[3], b[1] = b[3] * -0.85, 584
                if random.random() > 0.5:
                    b[3] -= random.random() * 6
            elif b[1] < 16:
                b[3], b[1] = 0, 16
        screen.fill((32, 32, 48))
        for b in bunnies:
            screen.blit(looks[b[4]], (b[0] - 16, b[1] - 16))
        screen.blit(font.render("%d bunnies" % n, True, (255, 255, 255)), (8, 8))
        pygame.display.flip()
        frames += 1
        if frames == 30:
            start = time.perf_counter()
        if frames == 270:
            print("%.1f fps" % (240 / (time.perf_counter() - start)))
            return


main()
