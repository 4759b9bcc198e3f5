#!/usr/bin/env python3
"""Checks that every include of the program's folders looks only down.

The table says which folders a folder's files may include (its own folder
always). Tests, benchmarks, fuzzers and the end-to-end tools may include
anything. Exits 1 and names each include that runs up or across.
"""
import pathlib
import re
import sys

TOOLKIT = {"toolkit"}
BASE = TOOLKIT | {"graphics", "assets", "store"}  # the second layer, side by side
ALLOWED = {
    "toolkit": TOOLKIT,
    # Backends: one a folder, each on the toolkit alone.
    "toolkit/headless": TOOLKIT,
    "toolkit/sdl": TOOLKIT,
    "toolkit/win32": TOOLKIT,
    "graphics": TOOLKIT,
    "assets": TOOLKIT,
    "assets/tool": TOOLKIT,
    "store": TOOLKIT,
    "results": BASE,
    "board": BASE | {"results"},
    # The record file's format stands on nothing: the program writes it, the
    # report reads it, and the report may use no other part of the program.
    "record/format": set(),
    "record": TOOLKIT | {"board", "record/format"},
    "app": BASE | {"results", "board", "record"},
    # The tools beside the program: the machine check runs on the toolkit,
    # the report reads record files alone.
    "check": TOOLKIT | {"stats"},
    "report": {"record/format", "stats"},
    # One quantile routine for the tools, standing on nothing.
    "stats": set(),
}
# Only the executable's main picks a backend.
FILE_EXTRA = {
    "app/main.cpp": {"toolkit/sdl"},
    "app/main_windows.cpp": {"toolkit/win32"},
    "check/main.cpp": {"toolkit/sdl"},
}
# Platform headers stay in their backend's folder.
PLATFORM = {"SDL": "toolkit/sdl", "windows.h": "toolkit/win32", "X11/": "toolkit/sdl"}
# The machine check injects its keys and reads pixels back through the X
# server itself, beside the backend it checks.
PLATFORM_EXTRA = {"check/x_display.cpp": {"X11/"}}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults = []
    for folder, allowed in ALLOWED.items():
        for path in sorted((root / folder).glob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            name = path.relative_to(root).as_posix()
            may = allowed | {folder} | FILE_EXTRA.get(name, set())
            for number, line in enumerate(path.read_text(encoding="latin-1").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, target = m.groups()
                if kind == "<":
                    for prefix, home in PLATFORM.items():
                        if target.startswith(prefix) and folder != home and prefix not in PLATFORM_EXTRA.get(name, ()):
                            faults.append(f"{name}:{number}: <{target}> belongs in {home} only")
                    continue
                used = str(pathlib.PurePosixPath(target).parent)
                if used not in may:
                    faults.append(f"{name}:{number}: includes {target}; {folder}/ may include only "
                                  + ", ".join(sorted(may)))
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layers: {len(faults)} include(s) against the layers")
        return 1
    print("check-layers: every include looks down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
