#!/usr/bin/env python3
"""Checks that a capture of the main window shows one whole frame of the
animation and prints its state as "stripe-shift spoke-angle".

    scene_state.py CAPTURE.png VIEW_X VIEW_Y

VIEW_X, VIEW_Y: where the view's client area starts in the capture. A frame
is whole when everything the scene leaves empty is white, the band borders
and the marker squares are there, both bands show their stripes at one and
the same shift, and all four spokes stand at one and the same angle: a
frame mixed from two ticks, a stale part or a window left over the view
fails. Exits 1 with the reason otherwise."""
import math
import sys

from view_origin import read_ppm

BLACK, WHITE = (0, 0, 0), (255, 255, 255)
GREEN, YELLOW = (0, 255, 0), (255, 255, 0)
CENTRES = ((200, 150), (300, 150), (200, 250), (300, 250))
# Where the scene draws anything (with a margin): the rest is background.
DRAWN = ((0, 0, 520, 45), (165, 115, 335, 285), (490, 110, 1210, 260), (490, 410, 1210, 560))


class Capture:
    def __init__(self, path, ox, oy):
        self.width, self.height, self.pixels = read_ppm(path)
        self.ox, self.oy = ox, oy

    def at(self, x, y):
        i = 3 * ((self.oy + y) * self.width + self.ox + x)
        return tuple(self.pixels[i:i + 3])

    def black_near(self, x, y):
        return any(self.at(x + dx, y + dy) == BLACK for dx in (-1, 0, 1) for dy in (-1, 0, 1))

    def extent(self):
        """The view's width and height: how far the white reaches from its
        top-left, along a row and a column through empty background."""
        w = 0
        while self.ox + w < self.width and self.at(w, 350) == WHITE:
            w += 1
        h = 0
        while self.oy + h < self.height and self.at(400, h) == WHITE:
            h += 1
        return w, h


def fail(reason):
    print(reason)
    sys.exit(1)


def spoke_angle(c, cx, cy):
    """The angles whose spoke through (cx, cy) the capture shows."""
    found = []
    for angle in range(0, 360, 24):
        rad = angle * 3.141592 / 180.0
        dx, dy = int(20.0 * math.sin(rad)), int(20.0 * math.cos(rad))
        probes = [(round(cx + t * dx), round(cy + t * dy)) for t in (-0.9, -0.6, 0.6, 0.9)]
        if all(c.black_near(x, y) for x, y in probes):
            found.append(angle)
    return found


def main():
    c = Capture(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]))
    w, h = c.extent()
    if w < 1215 or h < 565:
        fail(f"the view is {w}x{h}, too small to hold the scene")
    for y in range(0, h - 2, 9):
        for x in range(0, w - 2, 9):
            if any(l <= x < r and t <= y < b for l, t, r, b in DRAWN):
                continue
            if c.at(x, y) != WHITE:
                fail(f"background at {x},{y} is {c.at(x, y)}")
    for x, y, want in ((500, 200, BLACK), (1199, 200, BLACK), (850, 150, BLACK), (500, 500, BLACK),
                       (1199, 500, BLACK), (860, 130, GREEN), (860, 430, YELLOW)):
        if c.at(x, y) != want:
            fail(f"pixel {x},{y} is {c.at(x, y)}, expected {want}")
    shifts = set()
    for y in (170, 200, 230, 470, 500, 530):
        on0 = [c.at(x, y) == BLACK for x in range(550, 1151, 50)]
        on25 = [c.at(x, y) == BLACK for x in range(525, 1176, 50)]
        between = [c.at(x, y) == WHITE for x in range(537, 1176, 25)]
        if not all(between):
            fail(f"a band's row {y} is not white between the stripes")
        if all(on0) and not any(on25):
            shifts.add(0)
        elif all(on25) and not any(on0):
            shifts.add(25)
        else:
            fail(f"the stripes of row {y} are at no one shift")
    if len(shifts) != 1:
        fail("the bands' stripes are at different shifts")
    angles = [spoke_angle(c, x, y) for x, y in CENTRES]
    if any(len(a) != 1 for a in angles) or len({a[0] for a in angles}) != 1:
        fail(f"the spokes stand at different angles: {angles}")
    print(shifts.pop(), angles[0][0])


if __name__ == "__main__":
    main()
