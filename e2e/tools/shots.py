#!/usr/bin/env python3
"""Pixel checks on screenshots of the running program.

The expected pictures are worked out here from first principles (the gradient
formula, the BMP files in assets/, the control positions), never with the
program's own drawing code, so a fault there shows up as a difference.

Commands (SHOT is a PPM file, or anything ImageMagick's convert reads):
  backdrop SHOT [--outside-board]   every row equals the backdrop gradient
  title SHOT ASSETS                 board area = title composition (entry labels left out)
  board SHOT ASSETS [--rotd] [--labels-out]
                                    board area = board picture on the backdrop
  lamps SHOT ASSETS                 prints red=lit|dark green=.. gelb1..3=on|off (? = neither)
  differs SHOT X Y W H              prints how many pixels of the screen rectangle
                                    differ from the backdrop
  picture SHOT ASSETS FILE X Y      the screen at (X, Y) = FILE drawn transparently
                                    on the backdrop
  count SHOT X Y W H RRGGBB         prints how many pixels of the rectangle have
                                    exactly that colour
  pixel SHOT X Y                    prints the pixel as RRGGBB
Exit status: 0 when the check holds, 1 when it does not, 2 on bad input.
"""

import array
import os
import struct
import subprocess
import sys

BOARD_W, BOARD_H = 701, 385
TOP_STOP = (160, 160, 192)
BOTTOM_STOP = (0, 0, 32)

# Board-relative places of the lamp pictures.
LAMPS = {
    "red": ("rotd.bmp", 150, 3),
    "green": ("gruen.bmp", 474, 3),
    "gelb1": ("gelb1.bmp", 103, 108),
    "gelb2": ("gelb2.bmp", 305, 106),
    "gelb3": ("gelb3.bmp", 513, 110),
}


class Image:
    """RGB pixels, top row first, 3 bytes a pixel."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, bytearray(rgb)

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])

    def set_pixel(self, x, y, c):
        i = 3 * (y * self.width + x)
        self.rgb[i:i + 3] = bytes(c)

    def crop(self, x, y, w, h):
        rows = [self.rgb[3 * ((y + r) * self.width + x):3 * ((y + r) * self.width + x + w)] for r in range(h)]
        return Image(w, h, b"".join(rows))


def read_ppm(path):
    if not path.endswith(".ppm"):
        data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    else:
        with open(path, "rb") as f:
            data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1  # the single blank after maxval
    if fields[0] != b"P6":
        raise ValueError(f"{path}: not a binary PPM")
    w, h, maxval = int(fields[1]), int(fields[2]), int(fields[3])
    body = data[pos:]
    if maxval > 255:
        # 16-bit samples, big-endian, rounded to 8 bits: a screen of 10 bits a
        # channel shows an 8-bit value v as v * 1023 / 255, which only
        # rounding (not the high byte) gives back as v.
        samples = array.array("H", body[:6 * w * h])
        if sys.byteorder == "little":
            samples.byteswap()
        body = bytes((s * 255 + maxval // 2) // maxval for s in samples)
    return Image(w, h, body[:3 * w * h])


def read_bmp(path):
    """24-bit or 8-bit palette BMP, uncompressed, as an Image."""
    with open(path, "rb") as f:
        d = f.read()
    if d[:2] != b"BM":
        raise ValueError(f"{path}: not a BMP")
    offset, = struct.unpack_from("<I", d, 10)
    hsize, w, h, _planes, bpp, comp = struct.unpack_from("<IiiHHI", d, 14)
    if comp != 0 or bpp not in (8, 24):
        raise ValueError(f"{path}: unsupported BMP ({bpp} bpp, compression {comp})")
    top_down = h < 0
    h = abs(h)
    palette = []
    if bpp == 8:
        count, = struct.unpack_from("<I", d, 46)
        count = count or 256
        base = 14 + hsize
        palette = [(d[base + 4 * i + 2], d[base + 4 * i + 1], d[base + 4 * i]) for i in range(count)]
    stride = ((w * bpp // 8) + 3) & ~3
    out = bytearray()
    for row in range(h):
        src = row if top_down else h - 1 - row
        line = d[offset + src * stride: offset + src * stride + stride]
        if bpp == 24:
            rgb = bytearray(3 * w)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2:3 * w:3], line[1:3 * w:3], line[0:3 * w:3]
            out += rgb
        else:
            for x in range(w):
                out += bytes(palette[line[x]])
    return Image(w, h, out)


def gradient_row(y, height):
    """The backdrop's colour at row y: one band from the top stop to the bottom stop,
    each channel truncated toward zero."""
    last = height - 1
    t = y / last if last > 0 else 0.0
    return tuple(int((b - a) * t + a) for a, b in zip(TOP_STOP, BOTTOM_STOP))


def board_origin(shot):
    return (shot.width - BOARD_W) // 2, (shot.height - BOARD_H) // 2


def backdrop_area(screen_h, top, w, h):
    """The backdrop's pixels in a rectangle of w x h starting at screen row top."""
    rows = [bytes(gradient_row(top + r, screen_h)) * w for r in range(h)]
    return Image(w, h, b"".join(rows))


def draw_transparent(target, picture, x0, y0):
    """Draws picture leaving out the colour of its bottom-left pixel."""
    key = picture.pixel(0, picture.height - 1)
    for y in range(picture.height):
        for x in range(picture.width):
            c = picture.pixel(x, y)
            if c != key:
                target.set_pixel(x0 + x, y0 + y, c)


def draw_opaque(target, picture, x0, y0):
    for y in range(picture.height):
        i = 3 * ((y0 + y) * target.width + x0)
        target.rgb[i:i + 3 * picture.width] = picture.rgb[3 * y * picture.width:3 * (y + 1) * picture.width]


# Counting stops here: a screenshot far from the picture (black before the
# first frame, a fade half way) is rejected at once, so the polls that wait
# for a picture stay short enough to see one that lasts only a second.
DIFF_LIMIT = 4096


def compare(actual, expected, excluded=()):
    """Differing pixels outside the excluded rectangles (x, y, w, h), as a list
    of at most DIFF_LIMIT."""
    diffs = []
    for y in range(expected.height):
        if len(diffs) >= DIFF_LIMIT:
            break
        row_a = actual.rgb[3 * y * actual.width:3 * (y + 1) * actual.width]
        row_e = expected.rgb[3 * y * expected.width:3 * (y + 1) * expected.width]
        if row_a == row_e:
            continue
        for x in range(expected.width):
            if row_a[3 * x:3 * x + 3] == row_e[3 * x:3 * x + 3]:
                continue
            if any(ex <= x < ex + ew and ey <= y < ey + eh for ex, ey, ew, eh in excluded):
                continue
            diffs.append((x, y, tuple(row_a[3 * x:3 * x + 3]), tuple(row_e[3 * x:3 * x + 3])))
    return diffs


def report(what, diffs, origin=(0, 0)):
    if not diffs:
        print(f"{what}: equal")
        return 0
    more = "at least " if len(diffs) >= DIFF_LIMIT else ""
    print(f"{what}: {more}{len(diffs)} pixels differ")
    for x, y, got, want in diffs[:8]:
        print(f"  at screen ({x + origin[0]}, {y + origin[1]}): got {got}, expected {want}")
    return 1


def cmd_backdrop(args):
    shot = read_ppm(args[0])
    outside = "--outside-board" in args[1:]
    left, top = board_origin(shot)
    diffs = []
    for y in range(shot.height):
        if len(diffs) >= DIFF_LIMIT:
            break
        want = bytes(gradient_row(y, shot.height))
        row = shot.rgb[3 * y * shot.width:3 * (y + 1) * shot.width]
        if row == want * shot.width:
            continue
        for x in range(shot.width):
            if outside and left <= x < left + BOARD_W and top <= y < top + BOARD_H:
                continue
            if row[3 * x:3 * x + 3] != want:
                diffs.append((x, y, tuple(row[3 * x:3 * x + 3]), tuple(want)))
    return report("backdrop" + (" outside the board" if outside else ""), diffs)


def board_backdrop(shot):
    left, top = board_origin(shot)
    return backdrop_area(shot.height, top, BOARD_W, BOARD_H)


def cmd_title(args):
    shot, assets = read_ppm(args[0]), args[1]
    left, top = board_origin(shot)
    expected = board_backdrop(shot)
    for name, x, y in (("schild.bmp", None, None), ("nik.bmp", None, 55), ("zeich.bmp", None, 315)):
        pic = read_bmp(os.path.join(assets, name))
        px = (BOARD_W - pic.width) // 2
        py = (BOARD_H - pic.height) // 2 if y is None else y
        draw_transparent(expected, pic, px, py)
    # The entry labels and their shadows (one pixel right and up) carry text
    # that belongs to the entry, not to the composition.
    nam_x = (shot.width - 113) // 2 + 2 - left
    entry = (nam_x, 157 - 1, 113 + 1, 40 + 32 + 1)
    actual = shot.crop(left, top, BOARD_W, BOARD_H)
    return report("title", compare(actual, expected, [entry]), (left, top))


def board_composition(shot, assets):
    expected = board_backdrop(shot)
    draw_transparent(expected, read_bmp(os.path.join(assets, "board.bmp")), 0, 0)
    return expected


def label_boxes(shot):
    """Label1 and Label2 on the display, board-relative."""
    left, _ = board_origin(shot)
    x = (shot.width - 69) // 2 + 2 - left
    return [(x, 285, 69, 21), (x, 305, 69, 21)]


def cmd_board(args):
    shot, assets = read_ppm(args[0]), args[1]
    left, top = board_origin(shot)
    expected = board_composition(shot, assets)
    if "--rotd" in args[2:]:
        draw_opaque(expected, read_bmp(os.path.join(assets, "rotd.bmp")), 150, 3)
    excluded = label_boxes(shot) if "--labels-out" in args[2:] else []
    actual = shot.crop(left, top, BOARD_W, BOARD_H)
    return report("board", compare(actual, expected, excluded), (left, top))


def cmd_lamps(args):
    shot, assets = read_ppm(args[0]), args[1]
    left, top = board_origin(shot)
    board = read_bmp(os.path.join(assets, "board.bmp"))
    states = []
    for name, (file, x, y) in LAMPS.items():
        pic = read_bmp(os.path.join(assets, file))
        seen = shot.crop(left + x, top + y, pic.width, pic.height)
        plain = board.crop(x, y, pic.width, pic.height)
        # The board picture shows the red lamp lit and every other lamp dark;
        # the lamp pictures show the other state.
        if seen.rgb == pic.rgb:
            state = "dark" if name == "red" else "on"
        elif seen.rgb == plain.rgb:
            state = "lit" if name == "red" else "off"
        else:
            state = "?"
        states.append(f"{name}={state}")
    print(" ".join(states))
    return 0


def cmd_differs(args):
    shot = read_ppm(args[0])
    x0, y0, w, h = (int(a) for a in args[1:5])
    expected = backdrop_area(shot.height, y0, w, h)
    diffs = compare(shot.crop(x0, y0, w, h), expected)
    print(len(diffs))
    return 0


def cmd_picture(args):
    shot, assets, name = read_ppm(args[0]), args[1], args[2]
    x0, y0 = int(args[3]), int(args[4])
    pic = read_bmp(os.path.join(assets, name))
    expected = backdrop_area(shot.height, y0, pic.width, pic.height)
    draw_transparent(expected, pic, 0, 0)
    return report(name, compare(shot.crop(x0, y0, pic.width, pic.height), expected), (x0, y0))


def cmd_pixel(args):
    shot = read_ppm(args[0])
    print("%02X%02X%02X" % shot.pixel(int(args[1]), int(args[2])))
    return 0


def cmd_count(args):
    shot = read_ppm(args[0])
    x0, y0, w, h = (int(a) for a in args[1:5])
    colour = bytes.fromhex(args[5])
    area = shot.crop(x0, y0, w, h).rgb
    print(sum(1 for i in range(0, len(area), 3) if area[i:i + 3] == colour))
    return 0


COMMANDS = {"backdrop": cmd_backdrop, "title": cmd_title, "board": cmd_board, "lamps": cmd_lamps,
            "differs": cmd_differs, "picture": cmd_picture, "count": cmd_count, "pixel": cmd_pixel}


def main(argv):
    if len(argv) < 3 or argv[1] not in COMMANDS:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        return COMMANDS[argv[1]](argv[2:])
    except (OSError, ValueError, IndexError, subprocess.CalledProcessError) as e:
        print(f"shots.py: {e}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
