#!/usr/bin/env python3
"""Draws the campaign's curve: the bot's wins per level, in the campaign's order.

    plot_curve.py FULL.json LINES.json OUT.png

FULL.json and LINES.json are what `campaign_bot.py --json` writes for the
bot and for the bot with `--lines-only`, both with `--think 1.5,2.5`. The
picture shows each level's wins of the seeds played: the bot as a line of
filled dots, the lines-only bot as a second line, and on the timed levels
the slower pace as hollow rings above the same level; the parts of the
campaign are marked off, and the bands the curve keeps to are shaded.
Plain Python: the PNG is written here, text in a small bitmap font.
"""

import json
import os
import struct
import sys
import zlib

import campaign_bot as bot

# Five by seven capitals, digits and a few signs, one string per row.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "10001", "11001", "10101", "10011", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11111", "00010", "00100", "00010", "00001", "10001", "01110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    " ": ["00000"] * 7,
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    ",": ["00000", "00000", "00000", "00000", "01100", "00100", "01000"],
    ":": ["00000", "01100", "01100", "00000", "01100", "01100", "00000"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    "/": ["00001", "00010", "00010", "00100", "01000", "01000", "10000"],
    "(": ["00010", "00100", "01000", "01000", "01000", "00100", "00010"],
    ")": ["01000", "00100", "00010", "00010", "00010", "00100", "01000"],
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
    "'": ["00100", "00100", "01000", "00000", "00000", "00000", "00000"],
}

# The game's palette: parchment, ink, lantern amber, indigo night, wood.
PAPER = (244, 233, 208)
BAND = (233, 219, 186)
GRID = (214, 197, 160)
INK = (58, 40, 30)
AMBER = (214, 128, 24)
INDIGO = (58, 60, 140)
WOOD = (120, 84, 52)


class Canvas:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.pixels = bytearray(bytes(colour) * (width * height))

    def dot(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            i = (y * self.width + x) * 3
            self.pixels[i:i + 3] = bytes(colour)

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            i = (y * self.width + max(0, x0)) * 3
            self.pixels[i:i + 3 * (min(self.width, x1) - max(0, x0))] = bytes(colour) * (min(self.width, x1) - max(0, x0))

    def line(self, x0, y0, x1, y1, colour, width=1, dash=0):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for s in range(steps + 1):
            if dash and (s // dash) % 2:
                continue
            x = round(x0 + (x1 - x0) * s / steps)
            y = round(y0 + (y1 - y0) * s / steps)
            self.rect(x - width // 2, y - width // 2, x - width // 2 + width, y - width // 2 + width, colour)

    def disc(self, cx, cy, radius, colour, ring=0):
        for y in range(cy - radius, cy + radius + 1):
            for x in range(cx - radius, cx + radius + 1):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if d <= radius + 0.3 and (not ring or d >= radius - ring):
                    self.dot(x, y, colour)

    def text(self, x, y, words, colour, scale=2, centred=False):
        words = words.upper()
        if centred:
            x -= (len(words) * 6 * scale - scale) // 2
        for ch in words:
            for row, bits in enumerate(FONT.get(ch, FONT[" "])):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        self.rect(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, colour)
            x += 6 * scale

    def png(self, path):
        raw = b"".join(b"\0" + bytes(self.pixels[y * self.width * 3:(y + 1) * self.width * 3])
                       for y in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            out.write(chunk(b"IEND", b""))


def campaign_parts(media):
    """The campaign's parts as (name, level count), and each level's place."""
    parts = bot.campaign_parts(media)
    names = ["first road", "rules", "blockers", "bonus", "snow", "harbour"]
    numbers = {level: i + 1 for i, level in enumerate(level for part in parts for level in part)}
    return [(names[i] if i < len(names) else f"part {i + 1}", len(p)) for i, p in enumerate(parts)], numbers


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    full, lines = (json.load(open(path)) for path in sys.argv[1:3])
    here = os.path.dirname(os.path.abspath(__file__))
    parts, numbers = campaign_parts(os.path.join(os.path.dirname(os.path.dirname(here)), "media"))
    # Each row stands at its level's place now (a level inserted before it
    # moves it on); rows of levels the campaign no longer has are left out.
    for row in full + lines:
        row["number"] = numbers.get(row["level"])
    count = sum(n for _, n in parts)
    seeds = full[0]["seeds"]

    width, height = 1240, 600
    left, right, top, bottom = 80, 30, 90, 100
    canvas = Canvas(width, height, PAPER)
    step = (width - left - right) / count

    def x_of(number):
        return round(left + (number - 0.5) * step)

    def y_of(wins):
        return round(top + (height - top - bottom) * (1 - wins / seeds))

    # The bands: at least 17 of 20 on the first five levels, about 10 to 16
    # on the rest of the first road and 6 to 16 on the later parts; a
    # part's last level may be its hardest, down to 6.
    lasts, level = set(), 0
    for _, n in parts:
        level += n
        lasts.add(level)
    for number in range(1, count + 1):
        low, high = (17, 20) if number <= 5 else (10, 16) if number <= parts[0][1] else (6, 16)
        if number in lasts:
            low = 6
        canvas.rect(round(left + (number - 1) * step), y_of(high * seeds / 20), round(left + number * step),
                    y_of(low * seeds / 20) + 1, BAND)
    for wins in range(0, seeds + 1, 2):
        canvas.line(left, y_of(wins), width - right, y_of(wins), GRID)
        canvas.text(left - 14 - 12 * len(str(wins)), y_of(wins) - 7, str(wins), INK)
    # The parts, marked off along the road.
    level = 0
    for name, n in parts:
        if level:
            x = round(left + level * step)
            canvas.line(x, top - 30, x, height - bottom, WOOD, width=2, dash=6)
        # A short part's name in the small letters, where the large ones
        # would run into its neighbour's.
        scale = 2 if len(name) * 12 <= n * step - 8 else 1
        canvas.text(round(left + (level + n / 2) * step), top - 24 + (2 - scale) * 4, name, WOOD, scale=scale,
                    centred=True)
        level += n
    canvas.line(left, height - bottom, width - right, height - bottom, INK, width=2)
    canvas.line(left, top - 30, left, height - bottom, INK, width=2)
    for number in range(1, count + 1):
        canvas.text(x_of(number), height - bottom + 10, str(number), INK, scale=1, centred=True)
    canvas.text((left + width - right) // 2, height - bottom + 24, "level, in the campaign's order", INK, centred=True)
    canvas.text(left, 18, f"campaign bot: wins of {seeds} seeds per level", INK, scale=3)

    for rows, colour in ((lines, INDIGO), (full, AMBER)):
        first_pace = min(row["pace"] for row in rows)
        main = sorted((row["number"], row["wins"]) for row in rows if row["pace"] == first_pace and row["number"])
        for (n0, w0), (n1, w1) in zip(main, main[1:]):
            canvas.line(x_of(n0), y_of(w0), x_of(n1), y_of(w1), colour, width=3)
        for n, w in main:
            canvas.disc(x_of(n), y_of(w), 6, colour)
        for row in rows:
            if row["pace"] != first_pace and row["number"]:
                canvas.disc(x_of(row["number"]), y_of(row["wins"]), 7, colour, ring=2)
    # A level without a limit cannot be lost.
    for row in full:
        if row.get("limit") == "none" and row["number"]:
            canvas.text(x_of(row["number"]) + 10, y_of(row["wins"]) + 4, "no limit", WOOD, scale=1)

    # The legend, under the axis.
    y = height - 42
    canvas.line(left, y + 7, left + 40, y + 7, AMBER, width=3)
    canvas.disc(left + 20, y + 7, 6, AMBER)
    canvas.text(left + 52, y, "bot, 1.5 s a move", INK)
    canvas.line(left + 330, y + 7, left + 370, y + 7, INDIGO, width=3)
    canvas.disc(left + 350, y + 7, 6, INDIGO)
    canvas.text(left + 382, y, "lines only", INK)
    canvas.disc(left + 560, y + 7, 7, AMBER, ring=2)
    canvas.disc(left + 580, y + 7, 7, INDIGO, ring=2)
    canvas.text(left + 600, y, "timed levels at 2.5 s a move", INK)
    canvas.rect(left + 950, y, left + 980, y + 14, BAND)
    canvas.text(left + 990, y, "band", INK)
    canvas.png(sys.argv[3])


if __name__ == "__main__":
    main()
