#!/usr/bin/env python3
"""Draws the program icon: a gold obelisk over a gold horizon arc on a dark
rounded square, as one 48 x 48 32-bit image in an .ico file.

    python3 make_icon.py app_icon.ico
"""
import math
import struct
import sys

SIZE = 48
SAMPLES = 4  # per axis, for smooth edges
GOLD = (0xC9, 0xA8, 0x4C)
DARK = (0x1A, 0x1A, 0x1A)


def in_rounded_square(x, y, radius=9.0):
    cx = min(max(x, radius), SIZE - radius)
    cy = min(max(y, radius), SIZE - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def in_obelisk(x, y):
    # Shaft from y=15 to y=36, narrowing upwards; a pyramid cap from y=9.
    if 15 <= y <= 36:
        half = 4.0 + (y - 15) * (1.5 / 21)
        return abs(x - 24) <= half
    if 9 <= y < 15:
        return abs(x - 24) <= (y - 9) * (4.0 / 6)
    return False


def in_horizon(x, y):
    # An arc of a large circle below the obelisk's foot, 2 px thick.
    r = math.hypot(x - 24, y - 62)
    return 24.5 <= r <= 26.5 and y <= 40 and abs(x - 24) <= 15


def pixel(px, py):
    cover_bg = cover_gold = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            if in_rounded_square(x, y):
                cover_bg += 1
                if in_obelisk(x, y) or in_horizon(x, y):
                    cover_gold += 1
    n = SAMPLES * SAMPLES
    if cover_bg == 0:
        return (0, 0, 0, 0)
    g = cover_gold / cover_bg
    rgb = tuple(round(DARK[i] * (1 - g) + GOLD[i] * g) for i in range(3))
    return rgb + (round(255 * cover_bg / n),)


def ico_bytes():
    rows = []
    for y in reversed(range(SIZE)):  # bottom-up, as the DIB wants
        row = b""
        for x in range(SIZE):
            r, g, b, a = pixel(x, y)
            row += bytes((b, g, r, a))
        rows.append(row)
    xor = b"".join(rows)
    and_mask = b"\x00" * (((SIZE + 31) // 32) * 4 * SIZE)  # alpha decides; mask all opaque
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    image = header + xor + and_mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    with open(sys.argv[1] if len(sys.argv) > 1 else "app_icon.ico", "wb") as f:
        f.write(ico_bytes())
