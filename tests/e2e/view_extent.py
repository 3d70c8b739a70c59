#!/usr/bin/env python3
"""Prints "x y width height caption": the view's white client area in a
capture of the main window, in device pixels, and the height of the ink of
the caption line drawn at (10, 10) in it. The client area's right edge is
where a row just inside its top stops being white, its bottom where a
column just inside its left edge does."""
import sys

from view_origin import first_run, read_ppm, white


def main():
    width, height, pixels = read_ppm(sys.argv[1])
    found = None
    for y in range(height // 2, height, 7):
        run = first_run([(x, y) for x in range(width)], lambda p: white(pixels, width, *p))
        if run is None:
            continue
        top = first_run([(run[0] + 5, y2) for y2 in range(height)], lambda p: white(pixels, width, *p))
        if top is not None:
            found = (run[0], top[1])
            break
    if found is None:
        print("no view found", file=sys.stderr)
        return 1
    left, top = found
    right = left
    while right < width and white(pixels, width, right, top + 3):
        right += 1
    bottom = top
    while bottom < height and white(pixels, width, left + 3, bottom):
        bottom += 1
    # The caption's ink: rows from y = 10 on with a dark pixel left of x = 500
    # (or the view's edge), up to the first row without one.
    rows = 0
    for y in range(top + 5, bottom):
        dark = any(not white(pixels, width, x, y) for x in range(left + 5, min(right, left + 500)))
        if dark:
            rows += 1
        elif rows:
            break
    print(left, top, right - left, bottom - top, rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
