#!/usr/bin/env python3
# Does a window carry the program's icon? Reads the window's _NET_WM_ICON
# (what window managers and task bars show) through xprop and compares each
# size it holds, pixel for pixel, with that size of the icon file.
#
# usage: window_icon_check.py WINDOW_ID ICON.ico SIZE...  (the sizes the window must hold)
import struct, subprocess, sys

window, ico_path, wanted = sys.argv[1], sys.argv[2], sorted(int(s) for s in sys.argv[3:])

data = open(ico_path, "rb").read()
_, kind, count = struct.unpack_from("<HHH", data)
assert kind == 1, "not an icon file"
icon = {}
for i in range(count):
    w, h, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
    w, h = w or 256, h or 256
    header = offset + 40
    rows = [struct.unpack_from(f"<{w}I", data, header + 4 * w * (h - 1 - y)) for y in range(h)]
    icon[w] = [p for row in rows for p in row]  # 0xAARRGGBB, top row first

out = subprocess.run(["xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON"], capture_output=True, text=True).stdout
if "=" not in out:
    sys.exit(f"the window has no _NET_WM_ICON: {out.strip()}")
values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
held = {}
while values:
    w, h = values[0], values[1]
    held[w] = (h, values[2:2 + w * h])
    values = values[2 + w * h:]
assert sorted(held) == wanted, f"the window's icon sizes {sorted(held)}, expected {wanted}"
for w, (h, pixels) in held.items():
    assert h == w and w in icon, f"a {w}x{h} icon the file does not have"
    # Where a pixel is wholly transparent its colour is nobody's business.
    differ = [i for i, (a, b) in enumerate(zip(pixels, icon[w])) if a != b and (a >> 24 or b >> 24)]
    assert not differ, f"the {w}-pixel icon differs in {len(differ)} pixels, first at {differ[0] % w},{differ[0] // w}"
print("window icon:", " ".join(f"{w}x{w}" for w in sorted(held)))
