#!/usr/bin/env bash
# What Explorer and the task bar read of Ampelwache.exe: the icon group holds
# the lamps at 16, 32, 48 and 256 pixels, each the very image of
# assets/ampelwache.ico, and the exe holds each image once; the version
# resource names the product, its version (the project's one version number)
# and a German description. (The window's icon: e2e/test_window_icon.sh.)
#
# usage: test_resources.sh Ampelwache.exe
source "$(dirname "$0")/../lib.sh"
e2e_setup "$1"
tool="${E2E_RESOURCES_TOOL:?the resource tool}"
version="${E2E_VERSION:?the project version}"
icon="$(dirname "$0")/../../assets/ampelwache.ico"

mkdir -p "$E2E_TMP/icons"
out="$("${E2E_WINE_RUN[@]}" "$E2E_WINE_PREFIX" "$tool" "Z:${E2E_PROGRAM//\//\\}" "Z:${E2E_TMP//\//\\}\\icons" 2>/dev/null)" ||
  e2e_fail "the resources cannot be read: $out"
out="$(tr -d '\r' <<<"$out")"
expected="icon 16 32
icon 32 32
icon 48 32
icon 256 32
fixed $version.0
ProductName=Ampelwache
ProductVersion=$version
FileVersion=$version
FileDescription=Ampelwache - Reaktionstest mit zwei Pedalen"
[ "$out" = "$expected" ] || e2e_fail "the resources read:
$out
expected:
$expected"
python3 - "$icon" "$E2E_TMP/icons" <<'PY' || e2e_fail "an icon in the exe is not the image of the icon file"
import struct, sys
data = open(sys.argv[1], "rb").read()
_, kind, count = struct.unpack_from("<HHH", data)
assert kind == 1, kind
for i in range(count):
    w, h, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
    w = w or 256
    stored = open(f"{sys.argv[2]}/icon-{w}.dib", "rb").read()
    assert stored == data[offset:offset + size], f"the {w}-pixel icon differs"
PY
# The window's icon is read back from that resource: the exe holds each
# image once, not a second copy compiled in beside it.
python3 - "$icon" "$E2E_PROGRAM" <<'PY' || e2e_fail "the exe holds the icon more than once"
import struct, sys
data = open(sys.argv[1], "rb").read()
exe = open(sys.argv[2], "rb").read()
_, _, count = struct.unpack_from("<HHH", data)
for i in range(count):
    w, _, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
    n = exe.count(data[offset:offset + size])
    assert n == 1, f"the {w or 256}-pixel image is in the exe {n} times"
PY

echo "PASS: $(tr '\n' ' ' <<<"$out")"
