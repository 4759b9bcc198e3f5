#!/usr/bin/env python3
"""Checks the Windows read-me as Notepad on a German Windows shows it.

Windows-1252 text with CR LF line ends and lines of at most 76 characters,
which names the files the program leaves beside itself and what Space does
in the best list. Exits 1 and names each fault.
"""
import pathlib
import sys

# What the read-me must explain: the profile, its writers' lock, the save's
# temporary, and the one key of the best list that deletes.
MUST_NAME = ["Ampelwache.ini:", "Ampelwache.ini.lock:", "Ampelwache.ini.save-XXXXXXXX.tmp:", "Leertaste"]


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    raw = (root / "docs/windows/LIESMICH.txt").read_bytes()
    faults = []
    try:
        text = raw.decode("cp1252")
    except UnicodeDecodeError as e:
        faults.append(f"not Windows-1252 text: {e}")
        text = raw.decode("cp1252", errors="replace")
    if raw.count(b"\n") != raw.count(b"\r\n") or not raw.endswith(b"\r\n"):
        faults.append("every line, the last one too, must end in CR LF")
    for number, line in enumerate(text.split("\r\n"), 1):
        if len(line) > 76:
            faults.append(f"line {number} is {len(line)} characters long (at most 76)")
    for name in MUST_NAME:
        if name not in text:
            faults.append(f"does not explain {name.rstrip(':')}")
    for fault in faults:
        print(f"LIESMICH.txt: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
