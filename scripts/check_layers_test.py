#!/usr/bin/env python3
"""The layer check on small trees of its own: each fault it exists for is
found, in a subfolder too, and a tree that keeps the layers passes."""
import pathlib
import subprocess
import sys
import tempfile

SCRIPT = pathlib.Path(__file__).resolve().parent / "check-layers.py"
TABLE = """\
folder base   aw_base   -
folder upper  aw_upper  base
system windows.h base
"""
GOOD = {
    "layers.txt": TABLE,
    "base/a.h": "#pragma once\n",
    "base/CMakeLists.txt": "add_library(aw_base STATIC a.cpp)\n",
    "upper/b.cpp": '#include "base/a.h"\n#include "upper/b.h"\n#include <vector>\n',
    "upper/CMakeLists.txt": "add_library(aw_upper STATIC b.cpp)\ntarget_link_libraries(aw_upper PUBLIC aw_base)\n",
    "tests/t.cpp": '#include "upper/b.h"\n#include <windows.h>\n',
    "upper/tests/t.cpp": '#include "anything/at.h"\n',
}
# Each case: what changes in the good tree, and a word the fault names.
CASES = [
    ("include up", {"base/a.cpp": '#include "upper/b.h"\n'}, "may include only"),
    ("include from a subfolder", {"upper/deep/c.cpp": '#include "base/a.h"\n'}, "upper/deep/ is not in layers.txt"),
    ("unknown folder", {"stray/x.cpp": "int x;\n"}, "stray/ is not in layers.txt"),
    ("system header outside its home", {"upper/w.cpp": "#include <windows.h>\n"}, "belongs in base only"),
    ("link up", {"base/CMakeLists.txt": "add_library(aw_base STATIC a.cpp)\ntarget_link_libraries(aw_base PUBLIC aw_upper)\n"},
     "aw_base links aw_upper"),
    ("unknown target", {"upper/CMakeLists.txt": "add_library(aw_upper STATIC b.cpp)\nadd_executable(tool main.cpp)\n"},
     "target tool is not one of upper/"),
    ("a folder the docs leave out", {"docs/architecture.md": "| `base/` | aw_base |\n"}, "does not name upper/"),
]


def run(files):
    with tempfile.TemporaryDirectory() as d:
        for name, text in files.items():
            p = pathlib.Path(d) / name
            p.parent.mkdir(parents=True, exist_ok=True)
            p.write_text(text)
        r = subprocess.run([sys.executable, str(SCRIPT), d], capture_output=True, text=True)
        return r.returncode, r.stdout


def main() -> int:
    failures = []
    code, out = run(GOOD)
    if code != 0:
        failures.append(f"the good tree fails: {out}")
    for name, change, word in CASES:
        code, out = run({**GOOD, **change})
        if code != 1 or word not in out:
            failures.append(f"{name}: exit {code}, said: {out.strip()}")
    for f in failures:
        print("FAIL", f)
    print(f"check_layers_test: {len(CASES) + 1 - len(failures)} of {len(CASES) + 1} cases as they should be")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
