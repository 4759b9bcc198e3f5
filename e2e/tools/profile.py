#!/usr/bin/env python3
"""Decodes the profile file "Ampelwache.ini" with the scramble key.

usage: profile.py INI KEYHEX

Each stored value is groups of three decimal digits, each the plain byte XOR
the key byte, the key restarting at every value. Prints, tab-separated, with
bytes outside printable ASCII as \\xNN:
  registry  NICKNAME  CODE         one line a registered nickname
  time      ROW       TEXT         section 173940, key ROW26048 ("" for an empty value)
  name      ROW       TEXT         section 963074, key ROW37159
  bad       SECTION   KEY          a value that does not decode
Exit status 1 when a line of the file is not INI text (section, key=value).
"""

import sys

TIMES, NAMES, CODE_KEY = "173940", "963074", "024135"


def unscramble(text, key):
    if len(text) % 3 or not text.isdigit():
        return None
    groups = [int(text[i:i + 3]) for i in range(0, len(text), 3)]
    if any(g > 255 for g in groups):
        return None
    return bytes(g ^ key[i % len(key)] for i, g in enumerate(groups))


def show(b):
    return "".join(chr(c) if 0x20 <= c < 0x7F else f"\\x{c:02x}" for c in b)


def read_ini(path):
    sections, current, ok = {}, None, True
    with open(path, "rb") as f:
        for raw in f.read().decode("latin-1").splitlines():
            line = raw.strip()
            if not line:
                continue
            if line.startswith("[") and line.endswith("]"):
                current = sections.setdefault(line[1:-1], {})
            elif "=" in line and current is not None:
                k, v = line.split("=", 1)
                current[k] = v
            else:
                print(f"not INI text: {raw!r}", file=sys.stderr)
                ok = False
    return sections, ok


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    key = bytes.fromhex(argv[2])
    sections, ok = read_ini(argv[1])
    for name, keys in sections.items():
        if name in (TIMES, NAMES):
            kind, suffix = ("time", "26048") if name == TIMES else ("name", "37159")
            for k, v in sorted(keys.items()):
                plain = b"" if v == "" else unscramble(v, key)
                if plain is None or not k.endswith(suffix):
                    print(f"bad\t{name}\t{k}")
                else:
                    print(f"{kind}\t{k[:-len(suffix)]}\t{show(plain)}")
            continue
        nick = unscramble(name, key)
        code = unscramble(keys.get(CODE_KEY, ""), key)
        if nick is None or code is None or set(keys) != {CODE_KEY}:
            print(f"bad\t{name}\t{','.join(keys)}")
        else:
            print(f"registry\t{show(nick)}\t{show(code)}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
