#!/usr/bin/env python3
"""Prints "x y": where the view's client area starts in a capture of the
main window. The view's background is pure white and nothing else in the
window is: its left edge is the first run of 30 white pixels along a row
through the view's middle, its top edge the same down a column just inside
it."""
import subprocess
import sys


def read_ppm(path):
    data = subprocess.run(["convert", path, "ppm:-"], check=True, capture_output=True).stdout
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    at += 1
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at:]


def white(pixels, width, x, y):
    i = 3 * (y * width + x)
    return pixels[i:i + 3] == b"\xff\xff\xff"


def first_run(points, is_white, length=30):
    run = 0
    for n, p in enumerate(points):
        run = run + 1 if is_white(p) else 0
        if run == length:
            return points[n - length + 1]
    return None


def main():
    width, height, pixels = read_ppm(sys.argv[1])
    for y in range(height // 2, height, 7):
        x = first_run([(x, y) for x in range(width)], lambda p: white(pixels, width, *p))
        if x is None:
            continue
        column = x[0] + 5
        top = first_run([(column, y2) for y2 in range(height)], lambda p: white(pixels, width, *p))
        if top is not None:
            print(x[0], top[1])
            return 0
    print("no view found", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
