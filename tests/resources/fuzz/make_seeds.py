#!/usr/bin/env python3
"""Writes a seed corpus for resources_fuzz from a compiled .res image: the
whole image, and each resource of a kind a parser reads, each prefixed with
the byte that selects its parser (the order of ParserTarget)."""
import os
import struct
import sys

IMAGE, MENU, ACCEL, TOOLBAR, DIALOG, VERSION, ICONGROUP, DIB, ICONIMAGE, STRINGS = range(10)
BY_TYPE = {4: MENU, 9: ACCEL, 241: TOOLBAR, 5: DIALOG, 16: VERSION, 14: ICONGROUP, 2: DIB, 3: ICONIMAGE, 6: STRINGS}


def records(d):
    p = 0
    while p + 8 <= len(d):
        size, header = struct.unpack_from('<II', d, p)
        kind = struct.unpack_from('<HH', d, p + 8)
        type_id = kind[1] if kind[0] == 0xFFFF else None
        yield type_id, d[p + header:p + header + size]
        p = (p + header + size + 3) & ~3


def main(res, out):
    os.makedirs(out, exist_ok=True)
    d = open(res, 'rb').read()
    seeds = [(IMAGE, d)] + [(BY_TYPE[t], data) for t, data in records(d) if t in BY_TYPE]
    for i, (target, data) in enumerate(seeds):
        with open(os.path.join(out, 'seed-%03d' % i), 'wb') as f:
            f.write(bytes([target]) + data)
    print('%d seeds in %s' % (len(seeds), out))


if __name__ == '__main__':
    main(*sys.argv[1:3])
