#!/usr/bin/env python3
"""Draws the program's pictures and sounds into res/ (run from anywhere).

Pictures: tool-bar pictures (24 x 24 PNG and a 48 x 48 "@2x" PNG for
screens scaled by 2), the application icon (PNG, 16 to 128 pixels), the
web-address and no-icon pictures (32 x 32 BMP, white = transparent, and a
64 x 64 "@2x" PNG). Shapes are given in the picture's own units and drawn at
any scale; PNGs are smoothed by sampling each pixel 4 x 4 times.
Sounds: two short WAV files. Only the standard library is used.
"""
import math
import os
import struct
import wave
import zlib

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")


class Canvas:
    """A square picture of `size` units drawn at `scale` pixels per unit.

    With aa > 1 each pixel is sampled aa x aa times and the samples averaged,
    which smooths the edges; aa = 1 keeps hard edges (for BMP, whose white is
    the transparent colour and cannot blend).
    """

    def __init__(self, size, scale=1, aa=1, background=(0, 0, 0, 0)):
        self.size = size * scale  # pixels of the result
        self.aa = aa
        self.step = scale * aa  # samples per unit
        n = self.size * aa
        self.px = [[background for _ in range(n)] for _ in range(n)]

    def put(self, x, y, colour):
        n = len(self.px)
        if 0 <= x < n and 0 <= y < n:
            self.px[y][x] = colour if len(colour) == 4 else colour + (255,)

    def fill(self, inside, colour):
        """Sets every sample whose centre, in units, satisfies inside(x, y)."""
        n = len(self.px)
        for y in range(n):
            for x in range(n):
                if inside((x + 0.5) / self.step, (y + 0.5) / self.step):
                    self.put(x, y, colour)

    def circle(self, cx, cy, r, colour):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def ring(self, cx, cy, r, width, colour):
        self.fill(lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour)

    def polygon(self, points, colour):
        def inside(x, y):
            hit = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit
        self.fill(inside, colour)

    def pattern(self, rows, x0, y0, scale, colour):
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch == "#":
                    self.rect(x0 + i * scale, y0 + j * scale, x0 + (i + 1) * scale,
                              y0 + (j + 1) * scale, colour)

    def pixels(self):
        """The result: each pixel the average of its samples (alpha-weighted)."""
        a = self.aa
        if a == 1:
            return self.px
        out = []
        for y in range(self.size):
            row = []
            for x in range(self.size):
                samples = [self.px[y * a + j][x * a + i] for j in range(a) for i in range(a)]
                alpha = sum(s[3] for s in samples)
                if alpha == 0:
                    row.append((0, 0, 0, 0))
                    continue
                row.append(tuple(round(sum(s[k] * s[3] for s in samples) / alpha)
                                 for k in range(3)) + (round(alpha / len(samples)),))
            out.append(row)
        return out

    def png(self, path):
        raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in self.pixels())
        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data +
                    struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))

    def bmp(self, path):
        """24-bit BMP; transparent pixels become white, the transparent colour."""
        n = self.size
        row_bytes = n * 3
        data = b""
        for row in reversed(self.pixels()):
            data += b"".join(bytes((b, g, r)) if a else b"\xff\xff\xff" for r, g, b, a in row)
        size = 54 + len(data)
        with open(path, "wb") as f:
            f.write(b"BM" + struct.pack("<IHHI", size, 0, 0, 54))
            f.write(struct.pack("<IiiHHIIiiII", 40, n, n, 1, 24, 0, len(data), 2835, 2835, 0, 0))
            f.write(data)
        assert row_bytes % 4 == 0


QUESTION = [".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."]
GREEN, BLUE, DARK = (46, 139, 87), (30, 100, 200), (60, 60, 60)


def toolbar(scale=1):
    out = os.path.join(RES, "toolbar")
    os.makedirs(out, exist_ok=True)
    suffix = "" if scale == 1 else "@%dx" % scale
    c = Canvas(24, scale, 4)  # start: four coloured tiles
    for (x, y), col in zip([(3, 3), (13, 3), (3, 13), (13, 13)],
                           [(220, 70, 50), GREEN, BLUE, (240, 180, 30)]):
        c.rect(x, y, x + 8, y + 8, col)
    c.png(os.path.join(out, "start" + suffix + ".png"))

    c = Canvas(24, scale, 4)  # help: a question mark in a blue disc
    c.circle(12, 12, 11, BLUE)
    c.pattern(QUESTION, 7, 5, 2, (255, 255, 255))
    c.png(os.path.join(out, "help" + suffix + ".png"))

    c = Canvas(24, scale, 4)  # root: a house
    c.polygon([(1, 12), (12, 2), (23, 12)], (190, 60, 40))
    c.rect(5, 12, 19, 22, (230, 200, 150))
    c.rect(10, 15, 14, 22, (120, 80, 40))
    c.png(os.path.join(out, "root" + suffix + ".png"))

    for name, flip in (("back", True), ("forward", False)):
        c = Canvas(24, scale, 4)
        pts = [(2, 9), (12, 9), (12, 3), (22, 12), (12, 21), (12, 15), (2, 15)]
        if flip:
            pts = [(24 - x, y) for x, y in pts]
        c.polygon(pts, GREEN)
        c.png(os.path.join(out, name + suffix + ".png"))

    c = Canvas(24, scale, 4)  # switch: a target, the centre position
    c.ring(12, 12, 11, 2, (200, 50, 50))
    c.ring(12, 12, 7, 2, (200, 50, 50))
    c.circle(12, 12, 3, (200, 50, 50))
    c.png(os.path.join(out, "switch" + suffix + ".png"))


def turtle(size):
    c = Canvas(size, 1, 4)
    s = size / 32
    c.circle(26 * s, 16 * s, 4 * s, (110, 170, 90))                     # head
    for x, y in ((8, 8), (20, 8), (8, 24), (20, 24)):                   # legs
        c.circle(x * s, y * s, 3.2 * s, (110, 170, 90))
    c.fill(lambda x, y: ((x - 14 * s) / (11 * s)) ** 2 + ((y - 16 * s) / (9 * s)) ** 2 <= 1,
           (40, 110, 60))                                               # shell
    c.fill(lambda x, y: ((x - 14 * s) / (6 * s)) ** 2 + ((y - 16 * s) / (4.5 * s)) ** 2 <= 1,
           (90, 160, 80))
    return c


def globe(scale, aa):
    c = Canvas(32, scale, aa)  # web address: a globe
    c.circle(16, 16, 14, BLUE)
    ink = (180, 220, 255)
    c.fill(lambda x, y: abs(y - 16) < 0.8 or abs(x - 16) < 0.8, ink)
    c.fill(lambda x, y: abs(((x - 16) / 7) ** 2 + ((y - 16) / 14) ** 2 - 1) < 0.12, ink)
    c.fill(lambda x, y: abs(y - 9) < 0.6 and (x - 16) ** 2 + (y - 16) ** 2 < 170, ink)
    c.fill(lambda x, y: abs(y - 23) < 0.6 and (x - 16) ** 2 + (y - 16) ** 2 < 170, ink)
    return c


def blank_page(scale, aa):
    c = Canvas(32, scale, aa)  # no icon: a blank page with a question mark
    c.polygon([(6, 2), (20, 2), (26, 8), (26, 30), (6, 30)], DARK)
    c.polygon([(7, 3), (19, 3), (25, 9), (25, 29), (7, 29)], (235, 235, 235))
    c.pattern(QUESTION, 11, 10, 2, (120, 120, 120))
    return c


def pictures():
    turtle(32).png(os.path.join(RES, "zelvane.png"))
    turtle(16).png(os.path.join(RES, "zelvane16.png"))
    for size in (48, 64, 128):
        turtle(size).png(os.path.join(RES, "zelvane%d.png" % size))
    globe(1, 1).bmp(os.path.join(RES, "URL.bmp"))
    globe(2, 4).png(os.path.join(RES, "URL@2x.png"))
    blank_page(1, 1).bmp(os.path.join(RES, "NO.bmp"))
    blank_page(2, 4).png(os.path.join(RES, "NO@2x.png"))


def tone(path, parts, rate=22050):
    """parts: (frequency, seconds) pairs, each with a soft attack and decay."""
    frames = bytearray()
    for freq, secs in parts:
        n = int(rate * secs)
        for i in range(n):
            env = min(1.0, i / (rate * 0.005)) * (1 - i / n) ** 2
            v = int(9000 * env * math.sin(2 * math.pi * freq * i / rate))
            frames += struct.pack("<h", v)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def sounds():
    tone(os.path.join(RES, "refresh.wav"), [(1320, 0.05)])
    tone(os.path.join(RES, "run.wav"), [(660, 0.06), (990, 0.09)])


if __name__ == "__main__":
    toolbar(1)
    toolbar(2)
    pictures()
    sounds()
