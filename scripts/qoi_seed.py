#!/usr/bin/env python3
"""Writes a picture as a QOI file, for the fuzzer's seeds: qoi_seed.py IN OUT.

The samples come from ImageMagick (RGB for an opaque picture, RGBA for one
with alpha). Every operation of the format is used where it fits: runs,
index hits, small and luma differences, full colours."""
import subprocess
import sys


def samples(path):
    opaque = subprocess.run(["identify", "-format", "%[opaque]", path], capture_output=True, text=True,
                            check=True).stdout.strip().lower() == "true"
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True,
                          check=True).stdout.split()
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
    return int(size[0]), int(size[1]), 3 if opaque else 4, raw


def encode(width, height, channels, raw):
    out = bytearray(b"qoif" + width.to_bytes(4, "big") + height.to_bytes(4, "big") + bytes([channels, 0]))
    index = [(0, 0, 0, 0)] * 64
    previous = (0, 0, 0, 255)
    run = 0
    for k in range(width * height):
        pixel = tuple(raw[4 * k:4 * k + 4])
        if pixel == previous:
            run += 1
            if run == 62:
                out.append(0xC0 | 61)
                run = 0
            continue
        if run:
            out.append(0xC0 | (run - 1))
            run = 0
        slot = (pixel[0] * 3 + pixel[1] * 5 + pixel[2] * 7 + pixel[3] * 11) % 64
        if index[slot] == pixel:
            out.append(slot)
        elif pixel[3] == previous[3]:
            dr, dg, db = ((pixel[i] - previous[i] + 128) % 256 - 128 for i in range(3))
            if -2 <= dr <= 1 and -2 <= dg <= 1 and -2 <= db <= 1:
                out.append(0x40 | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2))
            elif -32 <= dg <= 31 and -8 <= dr - dg <= 7 and -8 <= db - dg <= 7:
                out += bytes([0x80 | (dg + 32), (dr - dg + 8) << 4 | (db - dg + 8)])
            else:
                out += bytes([0xFE, *pixel[:3]])
        else:
            out += bytes([0xFF, *pixel])
        index[slot] = pixel
        previous = pixel
    if run:
        out.append(0xC0 | (run - 1))
    return bytes(out + b"\0" * 7 + b"\1")


if __name__ == "__main__":
    with open(sys.argv[2], "wb") as file:
        file.write(encode(*samples(sys.argv[1])))
