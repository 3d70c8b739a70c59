#!/usr/bin/env python3
"""Checks one capture of the scene: scene_frame.py PNG X Y, where (X, Y) is
the view's client origin in the capture. Every frame, still or animated,
has the bands' black outlines, the green and the yellow square, the white
background and the black cross, and both bands show the same stripes (13
or 14 inside, as the stripe shift is 0 or 25): a frame drawn in part, or
one whose halves come from different frames, fails. Prints "STRIPES SPOKES"
(stripes inside a band, a digest of the spokes' corner) or what is wrong,
with exit status 1."""
import hashlib
import sys

from view_origin import read_ppm

BLACK, WHITE = (0, 0, 0), (255, 255, 255)
FIXED = [
    ((510, 150), BLACK, "upper band's top edge"),
    ((1190, 250), BLACK, "upper band's bottom edge"),
    ((500, 200), BLACK, "upper band's left edge"),
    ((510, 450), BLACK, "lower band's top edge"),
    ((1199, 500), BLACK, "lower band's right edge"),
    ((860, 130), (0, 255, 0), "green square"),
    ((860, 430), (255, 255, 0), "yellow square"),
    ((250, 200), BLACK, "cross"),
    ((100, 400), WHITE, "background"),
    ((700, 350), WHITE, "background between the bands"),
]


def main():
    width, _, pixels = read_ppm(sys.argv[1])
    ox, oy = int(sys.argv[2]), int(sys.argv[3])

    def at(x, y):
        i = 3 * ((oy + y) * width + ox + x)
        return tuple(pixels[i:i + 3])

    for (x, y), want, what in FIXED:
        if at(x, y) != want:
            print(f"{what} at ({x},{y}) is {at(x, y)}, expected {want}")
            return 1

    def stripes(y):
        count, inside = 0, False
        for x in range(503, 1198):
            black = at(x, y) == BLACK
            count += black and not inside
            inside = black
        return count

    upper, lower = stripes(200), stripes(500)
    if upper not in (13, 14) or lower != upper:
        print(f"stripes: {upper} in the upper band, {lower} in the lower")
        return 1
    corner = bytes(v for y in range(128, 173) for x in range(178, 223) for v in at(x, y))
    print(upper, hashlib.sha1(corner).hexdigest()[:12])
    return 0


if __name__ == "__main__":
    sys.exit(main())
