#!/usr/bin/env python3
"""Draws the program's pictures and writes them in the formats the resource
script compiles: the toolbar strip (Toolbar.bmp), the application icon
(Quorvane.ico) and the document icon (QuorvaneDoc.ico). For the desktop it
also draws the application icon at the theme sizes the icon group lacks and
as a scalable SVG (desktop/icons/).

Only the standard library is used; the BMP, ICO and PNG bytes are written
here with struct and zlib. The build does not run this script: its outputs
are committed next to the resource script. Run it after changing a picture:

    python3 res/art/make_art.py            # rewrites the three files in res/
                                           # and the drawn desktop icons
    python3 res/art/make_art.py --preview DIR
                                           # also writes enlarged PNG views
"""

import argparse
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RES_DIR = os.path.dirname(HERE)

# The sixteen colours of the 4-bit pictures, in stored palette order.
VGA16 = [
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
]


def rgb(c):
    return ((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF)


def palette256():
    """The 16 colours above, a 6x6x6 colour cube and 24 greys."""
    pal = [rgb(c) for c in VGA16]
    levels = [0, 51, 102, 153, 204, 255]
    for r in levels:
        for g in levels:
            for b in levels:
                pal.append((r, g, b))
    for i in range(24):
        v = 8 + i * 10
        pal.append((v, v, v))
    assert len(pal) == 256
    return pal


# ---------------------------------------------------------------------------
# File formats
# ---------------------------------------------------------------------------

def bitmap_info_header(width, height, bpp, image_size):
    # biSize, biWidth, biHeight, biPlanes, biBitCount, biCompression,
    # biSizeImage, biXPelsPerMeter, biYPelsPerMeter, biClrUsed, biClrImportant
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bpp, 0, image_size, 0, 0, 0, 0)


def palette_bytes(pal):
    return b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in pal)


def row_stride(width, bpp):
    return ((width * bpp + 31) // 32) * 4


def pack_indexed_rows(rows, bpp):
    """rows: top-down lists of palette indices. Returns bottom-up packed bits."""
    width = len(rows[0])
    stride = row_stride(width, bpp)
    out = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, idx in enumerate(row):
            if bpp == 8:
                line[x] = idx
            elif bpp == 4:
                line[x // 2] |= (idx & 0x0F) << (4 if x % 2 == 0 else 0)
            elif bpp == 1:
                if idx:
                    line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def write_bmp(path, rows, pal):
    """A 4-bit bottom-up BMP file with a BITMAPFILEHEADER."""
    bits = pack_indexed_rows(rows, 4)
    info = bitmap_info_header(len(rows[0]), len(rows), 4, len(bits)) + palette_bytes(pal)
    offset = 14 + len(info)
    file_header = struct.pack('<2sIHHI', b'BM', offset + len(bits), 0, 0, offset)
    with open(path, 'wb') as f:
        f.write(file_header + info + bits)


def png_bytes(rgba_rows):
    """An 8-bit RGBA PNG of top-down rows of (r, g, b, a) tuples."""
    height = len(rgba_rows)
    width = len(rgba_rows[0])
    raw = bytearray()
    for row in rgba_rows:
        raw.append(0)  # filter: none
        for (r, g, b, a) in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) +
            chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def and_mask(rgba_rows):
    return pack_indexed_rows([[1 if a < 128 else 0 for (_, _, _, a) in row] for row in rgba_rows], 1)


def icon_image_indexed(rgba_rows, bpp, pal):
    """A DIB icon image: header with doubled height, palette, XOR bits, AND mask."""
    size = len(rgba_rows)
    index_rows = []
    for row in rgba_rows:
        index_rows.append([0 if a < 128 else nearest(pal, (r, g, b)) for (r, g, b, a) in row])
    xor = pack_indexed_rows(index_rows, bpp)
    mask = and_mask(rgba_rows)
    header = bitmap_info_header(size, size * 2, bpp, len(xor) + len(mask))
    full_pal = pal + [(0, 0, 0)] * ((1 << bpp) - len(pal))
    return header + palette_bytes(full_pal) + xor + mask


def icon_image_32(rgba_rows):
    size = len(rgba_rows)
    xor = bytearray()
    for row in reversed(rgba_rows):
        for (r, g, b, a) in row:
            xor += bytes((b, g, r, a))
    mask = and_mask(rgba_rows)
    header = bitmap_info_header(size, size * 2, 32, len(xor) + len(mask))
    return header + bytes(xor) + mask


def write_ico(path, images):
    """images: list of (size, bpp, bytes). Sizes of 256 are stored as 0."""
    count = len(images)
    out = bytearray(struct.pack('<HHH', 0, 1, count))
    offset = 6 + 16 * count
    for (size, bpp, data) in images:
        dim = 0 if size >= 256 else size
        colours = 16 if bpp == 4 else 0
        out += struct.pack('<BBBBHHII', dim, dim, colours, 0, 1, bpp, len(data), offset)
        offset += len(data)
    for (_, _, data) in images:
        out += data
    with open(path, 'wb') as f:
        f.write(bytes(out))


_nearest_cache = {}


def nearest(pal, c):
    key = (id(pal), c)
    hit = _nearest_cache.get(key)
    if hit is not None:
        return hit
    best, best_d = 0, None
    for i, p in enumerate(pal):
        # Weighted distance: the eye is most sensitive to green.
        d = 3 * (p[0] - c[0]) ** 2 + 4 * (p[1] - c[1]) ** 2 + 2 * (p[2] - c[2]) ** 2
        if best_d is None or d < best_d:
            best, best_d = i, d
    _nearest_cache[key] = best
    return best


# ---------------------------------------------------------------------------
# The toolbar strip: eight 16x15 cells on light grey
# ---------------------------------------------------------------------------

# One character per pixel; each stands for a palette index of VGA16.
LEGEND = {
    '.': 7,   # light grey background (becomes the button face)
    'k': 0,   # black (becomes the button text colour)
    'w': 15,  # white (becomes the highlight colour)
    'g': 8,   # dark grey (becomes the shadow colour)
    'm': 1,   # maroon
    'o': 3,   # olive
    'n': 4,   # navy
    't': 6,   # teal
    'r': 9,   # red
    'y': 11,  # yellow
    'b': 12,  # blue
    'c': 14,  # cyan
}

CELL_NEW = [
    "................",
    "..kkkkkkkk......",
    "..kwwwwwwkk.....",
    "..kwwwwwwkwk....",
    "..kwwwwwwkwwk...",
    "..kwwwwwwkkkkk..",
    "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kkkkkkkkkkkk..",
    "................",
]

CELL_OPEN = [
    "................",
    "..........kkk...",
    ".........k...k..",
    ".........k.kkkkk",
    ".kkk........kkk.",
    "kyyyk........k..",
    "kyoyokkkkkkk....",
    "koyoyoyoyoyk....",
    "kyoyokkkkkkkkkkk",
    "koyokyyyyyyyyyk.",
    "kyokyyyyyyyyyk..",
    "kokyyyyyyyyyk...",
    "kkyyyyyyyyyk....",
    "kkkkkkkkkkk.....",
    "................",
]

CELL_SAVE = [
    "................",
    ".kkkkkkkkkkkkkk.",
    ".knwwwwwwwwwwnk.",
    ".knwwwwwwwwwwnk.",
    ".knwggggggggwnk.",
    ".knwwwwwwwwwwnk.",
    ".knnnnnnnnnnnnk.",
    ".knnnnnnnnnnnnk.",
    ".knnwwwwwwwwnnk.",
    ".knnwwkkwwwwnnk.",
    ".knnwwkkwwwwnnk.",
    ".knnwwkkwwwwnnk.",
    ".knnwwwwwwwwnnk.",
    ".kkkkkkkkkkkkkk.",
    "................",
]

CELL_CUT = [
    "................",
    "....n......n....",
    "....n......n....",
    "....nn....nn....",
    ".....n....n.....",
    ".....nn..nn.....",
    "......n..n......",
    "......nnnn......",
    ".......nn.......",
    "......bbbb......",
    "..bbbbb..bbbbb..",
    ".bb..bb..bb..bb.",
    ".b....b..b....b.",
    ".bb..bb..bb..bb.",
    "..bbbb....bbbb..",
]

CELL_COPY = [
    "kkkkkkk.........",
    "kwwwwwkk........",
    "kwnnnwkwk.......",
    "kwwwwwkkkk......",
    "kwnnnnnnwk......",
    "kwwwwkkkkkkk....",
    "kwnnnkwwwwwkk...",
    "kwwwwkwnnnwkwk..",
    "kwnnnkwwwwwkkkk.",
    "kwwwwkwnnnnnnwk.",
    "kkkkkkwwwwwwwwk.",
    ".....kwnnnnnnwk.",
    ".....kwwwwwwwwk.",
    ".....kwnnnnnnwk.",
    ".....kkkkkkkkkk.",
]

CELL_PASTE = [
    ".....kkkk.......",
    "..kkkkggkkkk....",
    ".kooookkoooook..",
    ".kookkkkkkkook..",
    ".koooooooooook..",
    ".koooookkkkkkkk.",
    ".koooookwwwwwwk.",
    ".koooookwnnnnwk.",
    ".koooookwwwwwwk.",
    ".koooookwnnnnwk.",
    ".koooookwwwwwwk.",
    ".koooookwnnnnwk.",
    ".koooookwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    "................",
]

CELL_PRINT = [
    "................",
    "....kkkkkkkk....",
    "....kwwwwwwk....",
    "....kwnnnnwk....",
    "....kwwwwwwk....",
    "..kkkkkkkkkkkk..",
    ".kwwwwwwwwwwwwk.",
    ".kggggggggggggk.",
    ".kgggggggggyygk.",
    ".kggggggggggggk.",
    ".kkkkkkkkkkkkkk.",
    "..kwwwwwwwwwwk..",
    "..kwnnnnnnnnwk..",
    "..kkkkkkkkkkkk..",
    "................",
]

CELL_ABOUT = [
    "................",
    ".....kkkkkk.....",
    "....kyyyyyyk....",
    "...kyykkkkyyk...",
    "...kyyk..kyyk...",
    "....kk...kyyk...",
    ".........kyyk...",
    "........kyyk....",
    ".......kyyk.....",
    ".......kyyk.....",
    ".......kkkk.....",
    "................",
    ".......kkkk.....",
    ".......kyyk.....",
    ".......kkkk.....",
]

TOOLBAR_CELLS = [CELL_NEW, CELL_OPEN, CELL_SAVE, CELL_CUT, CELL_COPY, CELL_PASTE,
                 CELL_PRINT, CELL_ABOUT]


def toolbar_rows():
    for cell in TOOLBAR_CELLS:
        assert len(cell) == 15, cell
        for line in cell:
            assert len(line) == 16, line
    rows = []
    for y in range(15):
        rows.append([LEGEND[ch] for cell in TOOLBAR_CELLS for ch in cell[y]])
    return rows


# ---------------------------------------------------------------------------
# The application icon: three cubes, red, green and blue, each with a white
# capital letter on its front face
# ---------------------------------------------------------------------------

GLYPHS_5x7 = {
    'Q': [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    'V': ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    'R': ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
}
GLYPHS_3x5 = {
    'Q': ["###", "#.#", "#.#", "##.", ".##"],
    'V': ["#.#", "#.#", "#.#", ".#.", ".#."],
    'R': ["##.", "#.#", "##.", "#.#", "#.#"],
}

# (letter, front, top, side) of each cube
CUBES = {
    'red': ('Q', (214, 28, 28), (255, 112, 104), (140, 12, 12)),
    'green': ('V', (24, 160, 40), (110, 224, 104), (8, 100, 20)),
    'blue': ('R', (36, 64, 216), (116, 146, 255), (16, 28, 136)),
}
# The 16-colour images have no light tints: the faces are told apart by the
# outline and the darker side only.
CUBES_16 = {
    'red': ('Q', (255, 0, 0), (255, 0, 0), (128, 0, 0)),
    'green': ('V', (0, 128, 0), (0, 255, 0), (0, 128, 0)),
    'blue': ('R', (0, 0, 255), (0, 0, 255), (0, 0, 128)),
}


def cube_layout(size):
    """Pixel geometry of the three cubes: front square (x0, y0, side) and depth.

    The blue cube rests on the two lower ones, set back by half a depth, so
    it is drawn first and the lower cubes overlap it."""
    s = size * 0.36
    d = size * 0.13
    bottom = size * 0.985
    gap = size * 0.03
    left = (size - (2 * s + gap + d)) / 2
    lower_y = bottom - s
    return [
        ('blue', left + (s + gap) / 2 + d / 2, lower_y - s - d / 2, s, d),
        ('red', left, lower_y, s, d),
        ('green', left + s + gap, lower_y, s, d),
    ]


def inside_poly(px, py, pts):
    inside = False
    n = len(pts)
    for i in range(n):
        x1, y1 = pts[i]
        x2, y2 = pts[(i + 1) % n]
        if (y1 > py) != (y2 > py):
            xc = x1 + (py - y1) * (x2 - x1) / (y2 - y1)
            if px < xc:
                inside = not inside
    return inside


def dist_to_segment(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    cx, cy = ax + t * dx, ay + t * dy
    return ((px - cx) ** 2 + (py - cy) ** 2) ** 0.5


def cube_faces(x0, y0, s, d):
    front = [(x0, y0), (x0 + s, y0), (x0 + s, y0 + s), (x0, y0 + s)]
    top = [(x0, y0), (x0 + d, y0 - d), (x0 + s + d, y0 - d), (x0 + s, y0)]
    side = [(x0 + s, y0), (x0 + s + d, y0 - d), (x0 + s + d, y0 + s - d), (x0 + s, y0 + s)]
    return front, top, side


def render_cubes(size, scheme=None):
    """RGBA rows of the application icon at one size.

    Up to 24 pixels the picture is drawn unsmoothed with one-pixel outlines;
    smoothing would blur the few pixels of each face into the outline."""
    scheme = scheme or CUBES
    ss = 4 if size >= 32 else 1  # samples per pixel along each axis
    edge = max(0.55, size / 64.0) if size >= 32 else 0.5  # outline half-width
    layout = cube_layout(size)
    acc = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]
    # Which cube's front face is on top at each pixel centre: the letters go
    # only there, so that a nearer cube hides the letter of the one behind.
    owner = [[None] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            for (name, x0, y0, s, d) in layout:
                f, t, sd = cube_faces(x0, y0, s, d)
                if inside_poly(x + 0.5, y + 0.5, f):
                    owner[y][x] = name
                elif inside_poly(x + 0.5, y + 0.5, t) or inside_poly(x + 0.5, y + 0.5, sd):
                    owner[y][x] = None
            for sy in range(ss):
                for sx in range(ss):
                    px = x + (sx + 0.5) / ss
                    py = y + (sy + 0.5) / ss
                    colour = None
                    for (name, x0, y0, s, d) in layout:
                        _, front, top, side = scheme[name]
                        f, t, sd = cube_faces(x0, y0, s, d)
                        hit = None
                        for poly, c in ((f, front), (t, top), (sd, side)):
                            if inside_poly(px, py, poly):
                                hit = c
                        if hit is None:
                            continue
                        # Dark outline along every face edge.
                        near_edge = False
                        for poly in (f, t, sd):
                            for i in range(4):
                                if dist_to_segment(px, py, poly[i], poly[(i + 1) % 4]) < edge:
                                    near_edge = True
                        colour = (20, 20, 28) if near_edge else hit
                    if colour is not None:
                        a = acc[y][x]
                        a[0] += colour[0]
                        a[1] += colour[1]
                        a[2] += colour[2]
                        a[3] += 1
    n = ss * ss
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            r, g, b, cnt = acc[y][x]
            if cnt == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / cnt), round(g / cnt), round(b / cnt), round(255 * cnt / n)))
        rows.append(row)
    # The letters are set on the pixel grid, unsmoothed, so that they stay
    # crisp at the small sizes.
    for (name, x0, y0, s, d) in layout:
        letter = CUBES[name][0]
        glyphs = GLYPHS_5x7 if s >= 11 else GLYPHS_3x5
        glyph = glyphs[letter]
        gh, gw = len(glyph), len(glyph[0])
        scale = max(1, int(s * 0.62 / gh))
        fx0, fy0 = int(round(x0)), int(round(y0))
        fs = int(round(s))
        ox = fx0 + (fs - gw * scale + 1) // 2
        oy = fy0 + (fs - gh * scale + 1) // 2
        for gy in range(gh):
            for gx in range(gw):
                if glyph[gy][gx] != '#':
                    continue
                for yy in range(scale):
                    for xx in range(scale):
                        X, Y = ox + gx * scale + xx, oy + gy * scale + yy
                        if 0 <= X < size and 0 <= Y < size and owner[Y][X] == name:
                            rows[Y][X] = (255, 255, 255, 255)
    return rows


def render_cubes_small(size, scheme=None):
    """RGBA rows of the application icon at 16, 22 or 24 pixels, set directly on
    the pixel grid. Sampling the cube polygons at these sizes smears the
    faces into the outlines and lets the letters run out of their faces, so
    here each face is a whole number of pixels: a front square of side s
    with a one-pixel outline and a top and a side of depth d."""
    scheme = scheme or CUBES
    s, d = {16: (7, 1), 22: (9, 2), 24: (10, 2)}[size]
    glyphs = GLYPHS_3x5 if size == 16 else GLYPHS_5x7
    ink = (20, 20, 28, 255)
    rows = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def put(x, y, c):
        if 0 <= x < size and 0 <= y < size:
            rows[y][x] = c if len(c) == 4 else c + (255,)

    lower_y = size - s
    # The blue cube rests on the other two, centred; red's side shows in the
    # gap between the two lower cubes. Drawn back to front.
    layout = (('blue', (size - (s + d)) // 2, lower_y - d - s),
              ('red', 0, lower_y),
              ('green', s + d, lower_y))
    for name, x0, y0 in layout:
        letter, front, top, side = scheme[name]
        for k in range(1, d + 1):  # top face, row by row upwards
            for x in range(x0 + k, x0 + s + k):
                edge = d >= 2 and (k == d or x == x0 + k or x == x0 + s - 1 + k)
                put(x, y0 - k, ink if edge else top)
        for j in range(1, d + 1):  # side face, column by column rightwards
            for y in range(y0 - j + 1, y0 + s - j):
                edge = d >= 2 and (j == d or y == y0 + s - 1 - j)
                put(x0 + s - 1 + j, y, ink if edge else side)
        for y in range(y0, y0 + s):
            for x in range(x0, x0 + s):
                edge = x in (x0, x0 + s - 1) or y in (y0, y0 + s - 1)
                put(x, y, ink if edge else front)
        glyph = glyphs[letter]
        gh, gw = len(glyph), len(glyph[0])
        ox, oy = x0 + (s - gw) // 2, y0 + (s - gh) // 2
        for gy in range(gh):
            for gx in range(gw):
                if glyph[gy][gx] == '#':
                    put(ox + gx, oy + gy, (255, 255, 255))
    return rows


def cubes_svg(size=256):
    """The application icon as SVG, from the same geometry and colours as the
    sampled pictures: per cube, back to front, its three faces, their
    outlines and its letter on the pixel grid of the 5x7 glyphs."""
    ink = 'rgb(20,20,28)'
    edge = size / 64.0
    fill = lambda c: 'rgb(%d,%d,%d)' % c
    pts = lambda poly: ' '.join('%.3f,%.3f' % p for p in poly)
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
           % (size, size, size, size)]
    for (name, x0, y0, s, d) in cube_layout(size):
        letter, front, top, side = CUBES[name]
        faces = cube_faces(x0, y0, s, d)
        out.append('  <g id="%s">' % name)
        # The outline lies inside each face, as in the pictures: a stroke of
        # twice its width, clipped to the face.
        for face, poly, colour in zip(('front', 'top', 'side'), faces, (front, top, side)):
            clip = '%s-%s' % (name, face)
            out.append('    <clipPath id="%s"><polygon points="%s"/></clipPath>' % (clip, pts(poly)))
            out.append('    <polygon points="%s" fill="%s" stroke="%s" stroke-width="%.3f" '
                       'stroke-linejoin="round" clip-path="url(#%s)"/>'
                       % (pts(poly), fill(colour), ink, 2 * edge, clip))
        glyph = GLYPHS_5x7[letter]
        gh, gw = len(glyph), len(glyph[0])
        scale = max(1, int(s * 0.62 / gh))
        fx0, fy0, fs = int(round(x0)), int(round(y0)), int(round(s))
        ox = fx0 + (fs - gw * scale + 1) // 2
        oy = fy0 + (fs - gh * scale + 1) // 2
        cells = ['M%d %dh%dv%dh-%dz' % (ox + gx * scale, oy + gy * scale, scale, scale, scale)
                 for gy in range(gh) for gx in range(gw) if glyph[gy][gx] == '#']
        out.append('    <path fill="#ffffff" d="%s"/>' % ''.join(cells))
        out.append('  </g>')
    out.append('</svg>')
    return '\n'.join(out) + '\n'


def harden(rows):
    """Makes every pixel fully opaque or fully transparent (for the 4- and
    8-bit images, which have only the mask for transparency)."""
    return [[(r, g, b, 255) if a >= 128 else (0, 0, 0, 0) for (r, g, b, a) in row] for row in rows]


# ---------------------------------------------------------------------------
# The document icon: a page with a dark-red heading and ruled lines
# ---------------------------------------------------------------------------

def render_document(size, rich):
    """RGBA rows. rich: the 256-colour version, with softer line colours."""
    T = (0, 0, 0, 0)
    outline = (0, 0, 0, 255)
    paper = (255, 255, 255, 255)
    fold = (192, 192, 192, 255)
    heading = (128, 0, 0, 255) if not rich else (150, 16, 16, 255)
    rule = (128, 128, 128, 255) if not rich else (96, 120, 168, 255)
    shadow = (128, 128, 128, 255)
    rows = [[T] * size for _ in range(size)]

    if size >= 32:
        x0, y0, x1, y1, f = 5, 1, 25, 29, 6
        head = (8, 5, 20, 8)
        rules = list(range(12, 27, 3))
        rule_x = (8, 22)
    else:
        x0, y0, x1, y1, f = 2, 0, 12, 14, 3
        head = (4, 3, 9, 4)
        rules = [7, 9, 11]
        rule_x = (4, 10)

    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            # The folded corner cuts the top right.
            if x > x1 - f and y < y0 + f and (x - (x1 - f)) > (y - y0):
                continue
            rows[y][x] = paper
    # Outline: left, bottom, right below the fold, top up to the fold, diagonal.
    for y in range(y0, y1 + 1):
        rows[y][x0] = outline
    for x in range(x0, x1 + 1):
        rows[y1][x] = outline
    for y in range(y0 + f, y1 + 1):
        rows[y][x1] = outline
    for x in range(x0, x1 - f + 1):
        rows[y0][x] = outline
    for i in range(f + 1):
        rows[y0 + i][x1 - f + i] = outline
    # The fold itself.
    for y in range(y0 + 1, y0 + f):
        for x in range(x1 - f + 1, x1):
            if (x - (x1 - f)) <= (y - y0) - 1:
                rows[y][x] = fold
    for x in range(x1 - f, x1 + 1):
        rows[y0 + f][x] = outline
    for y in range(y0, y0 + f + 1):
        rows[y][x1 - f] = outline
    # A one-pixel shadow right and below, on the large size.
    if size >= 32:
        for y in range(y0 + f + 1, y1 + 2):
            rows[y][x1 + 1] = shadow
        for x in range(x0 + 1, x1 + 2):
            rows[y1 + 1][x] = shadow
    hx0, hy0, hx1, hy1 = head
    for y in range(hy0, hy1 + 1):
        for x in range(hx0, hx1 + 1):
            rows[y][x] = heading
    for y in rules:
        for x in range(rule_x[0], rule_x[1] + 1):
            rows[y][x] = rule
    return rows


# ---------------------------------------------------------------------------

def write_preview(path, rows, scale, checker=True):
    out = []
    for y, row in enumerate(rows):
        line = []
        for x, (r, g, b, a) in enumerate(row):
            if checker:
                bg = 200 if ((x // 4 + y // 4) % 2) else 240
            else:
                bg = 255
            al = a / 255.0
            c = tuple(round(v * al + bg * (1 - al)) for v in (r, g, b))
            line.extend([c + (255,)] * scale)
        for _ in range(scale):
            out.append(line)
    with open(path, 'wb') as f:
        f.write(png_bytes(out))


def indexed_to_rgba(rows, pal):
    return [[rgb(pal[i]) + (255,) if isinstance(pal[i], int) else pal[i] + (255,) for i in row] for row in rows]


def quantized_view(rgba_rows, pal):
    """What an indexed icon image shows: each pixel through the palette."""
    out = []
    for row in rgba_rows:
        line = []
        for (r, g, b, a) in row:
            if a < 128:
                line.append((0, 0, 0, 0))
            else:
                line.append(pal[nearest(pal, (r, g, b))] + (255,))
        out.append(line)
    return out


# Sizes of the hicolor theme that icon group 128 does not hold.
DESKTOP_ONLY_SIZES = (22, 64, 128)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--out', default=RES_DIR, help='directory for the resource files')
    ap.add_argument('--icons', help='directory for the drawn desktop icons (default desktop/icons)')
    ap.add_argument('--preview', help='directory for enlarged PNG views')
    ap.add_argument('--check-icons', action='store_true',
                    help='only compare the drawn desktop icons with what the art draws now; exit 1 if they differ')
    args = ap.parse_args(argv)

    def draw(size, scheme=None):
        return render_cubes_small(size, scheme) if size <= 24 else render_cubes(size, scheme)

    icon_dir = args.icons or os.path.join(os.path.dirname(RES_DIR), 'desktop', 'icons')
    desktop_icons = lambda: [('%d.png' % size, png_bytes(draw(size))) for size in DESKTOP_ONLY_SIZES] + \
        [('scalable.svg', cubes_svg().encode())]
    if args.check_icons:
        stale = []
        for name, data in desktop_icons():
            path = os.path.join(icon_dir, name)
            if not os.path.exists(path) or open(path, 'rb').read() != data:
                stale.append(path)
        for path in stale:
            print('%s differs from what res/art/make_art.py draws: run it again' % path)
        return 1 if stale else 0

    pal16 = [rgb(c) for c in VGA16]
    pal256 = palette256()

    strip = toolbar_rows()
    write_bmp(os.path.join(args.out, 'Toolbar.bmp'), strip, pal16)

    cubes = {size: draw(size) for size in (16, 24, 32, 48, 256)}
    cubes16 = {size: draw(size, CUBES_16) for size in (16, 24, 32, 48)}
    app_images = []
    for bpp, pal, pictures in ((4, pal16, cubes16), (8, pal256, cubes)):
        for size in (48, 32, 24, 16):
            app_images.append((size, bpp, icon_image_indexed(harden(pictures[size]), bpp, pal)))
    app_images.append((256, 32, png_bytes(cubes[256])))
    for size in (48, 32, 24, 16):
        app_images.append((size, 32, icon_image_32(cubes[size])))
    write_ico(os.path.join(args.out, 'Quorvane.ico'), app_images)

    doc_images = []
    docs = {}
    for bpp, pal, rich in ((4, pal16, False), (8, pal256, True)):
        for size in (32, 16):
            docs[(size, bpp)] = render_document(size, rich)
            doc_images.append((size, bpp, icon_image_indexed(docs[(size, bpp)], bpp, pal)))
    write_ico(os.path.join(args.out, 'QuorvaneDoc.ico'), doc_images)

    # The desktop theme's sizes that the icon group has no image for, drawn
    # for their own pixel grid rather than scaled from a neighbour.
    os.makedirs(icon_dir, exist_ok=True)
    for name, data in desktop_icons():
        with open(os.path.join(icon_dir, name), 'wb') as f:
            f.write(data)

    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        write_preview(os.path.join(args.preview, 'toolbar.png'), indexed_to_rgba(strip, VGA16), 8, False)
        for size in (16, 24, 32, 48):
            scale = max(2, 384 // size)
            write_preview(os.path.join(args.preview, 'app%d_4.png' % size),
                          quantized_view(harden(cubes16[size]), pal16), scale)
            write_preview(os.path.join(args.preview, 'app%d_8.png' % size),
                          quantized_view(harden(cubes[size]), pal256), scale)
            write_preview(os.path.join(args.preview, 'app%d_32.png' % size), cubes[size], scale)
        write_preview(os.path.join(args.preview, 'app256.png'), cubes[256], 2)
        for size in DESKTOP_ONLY_SIZES:
            write_preview(os.path.join(args.preview, 'app%d_desktop.png' % size), draw(size), max(2, 384 // size))
        for (size, bpp), rows in docs.items():
            write_preview(os.path.join(args.preview, 'doc%d_%d.png' % (size, bpp)),
                          quantized_view(rows, pal16 if bpp == 4 else pal256), 384 // size)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
