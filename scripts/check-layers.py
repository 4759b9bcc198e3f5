#!/usr/bin/env python3
"""Checks the code against the layers of layers.txt.

Walks every folder with C++ sources (test code apart) and fails on:
- a folder the table does not list;
- an include of a header from a folder the file's folder may not use;
- a system header (SDL, X11, windows.h ...) outside its home folders;
- a CMake target the table does not name, or a target_link_libraries
  entry naming a target of a folder that may not be used;
- a folder of the table that docs/architecture.md does not name.
Exits 1 and names each fault.
"""
import pathlib
import re
import sys

# Test code may include and link anything.
TEST_ROOTS = {"tests", "bench", "e2e", "fuzz"}
SKIP_ROOTS = {".git", "docs", "scripts", "cmake"}
SOURCES = (".h", ".cpp")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
TARGET = re.compile(r"\badd_(?:library|executable)\s*\(\s*([A-Za-z0-9_.+-]+)")
LINK = re.compile(r"\btarget_link_libraries\s*\(([^)]*)\)", re.S)
KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE"}


class Table:
    def __init__(self, path: pathlib.Path):
        self.may = {}      # folder -> folders it may use (itself included)
        self.targets = {}  # target -> folder
        self.file_extra = {}
        self.link_extra = {}
        self.system = {}   # header prefix -> home folders
        self.system_file = {}
        for number, raw in enumerate(path.read_text().splitlines(), 1):
            line = raw.split("#", 1)[0].split()
            if not line:
                continue
            kind, rest = line[0], line[1:]
            if kind == "folder" and len(rest) >= 3:
                folder, targets, uses = rest[0], rest[1], rest[2:]
                self.may[folder] = {folder} | {u for u in uses if u != "-"}
                for t in targets.split(","):
                    if t != "-":
                        self.targets[t] = folder
            elif kind == "file" and len(rest) >= 2:
                self.file_extra[rest[0]] = set(rest[1:])
            elif kind == "link" and len(rest) >= 2:
                self.link_extra[rest[0]] = set(rest[1:])
            elif kind == "system" and len(rest) >= 2:
                self.system[rest[0]] = set(rest[1:])
            elif kind == "system-file" and len(rest) >= 2:
                self.system_file[rest[0]] = set(rest[1:])
            else:
                raise SystemExit(f"layers.txt:{number}: cannot read: {raw}")
        for folder, uses in self.may.items():
            for u in uses - set(self.may):
                raise SystemExit(f"layers.txt: {folder} may use {u}, which is not a listed folder")


def source_folders(root: pathlib.Path):
    """Every folder below root that holds C++ sources, outside test code."""
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        parts = path.relative_to(root).parts
        if parts[0] in TEST_ROOTS | SKIP_ROOTS or parts[0].startswith("build") or "tests" in parts[:-1]:
            continue
        yield path.relative_to(root).parent.as_posix(), path


def check_includes(root, table, faults):
    for folder, path in source_folders(root):
        name = path.relative_to(root).as_posix()
        if folder not in table.may:
            faults.append(f"{name}: its folder {folder}/ is not in layers.txt")
            continue
        may = table.may[folder] | table.file_extra.get(name, set())
        for number, line in enumerate(path.read_text(encoding="latin-1").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, target = m.groups()
            if kind == "<":
                for prefix, homes in table.system.items():
                    if target.startswith(prefix) and folder not in homes and \
                            prefix not in table.system_file.get(name, ()):
                        faults.append(f"{name}:{number}: <{target}> belongs in {', '.join(sorted(homes))} only")
                continue
            used = str(pathlib.PurePosixPath(target).parent)
            if used not in may:
                faults.append(f"{name}:{number}: includes {target}; {folder}/ may include only "
                              + ", ".join(sorted(may)))


def check_links(root, table, faults):
    for folder in table.may:
        cmake = root / folder / "CMakeLists.txt"
        if not cmake.exists():
            continue
        text = re.sub(r"#[^\n]*", "", cmake.read_text())
        name = cmake.relative_to(root).as_posix()
        for target in TARGET.findall(text):
            if table.targets.get(target) != folder:
                faults.append(f"{name}: target {target} is not one of {folder}/ in layers.txt")
        for body in LINK.findall(text):
            words = body.split()
            target, items = words[0], [w for w in words[1:] if w not in KEYWORDS]
            home = table.targets.get(target)
            if home is None:
                continue  # a target of another folder's file, or unknown: reported above
            allowed = table.may[home] | {table.targets.get(t) for t in table.link_extra.get(target, ())}
            for item in items:
                used = table.targets.get(item)
                if used is not None and used not in allowed:
                    faults.append(f"{name}: {target} links {item} of {used}/; {home}/ may use only "
                                  + ", ".join(sorted(table.may[home])))


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    table = Table(root / "layers.txt")
    faults = []
    check_includes(root, table, faults)
    check_links(root, table, faults)
    doc = root / "docs" / "architecture.md"
    if doc.exists():
        text = doc.read_text()
        faults += [f"docs/architecture.md does not name {f}/" for f in table.may if f"`{f}/`" not in text]
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layers: {len(faults)} fault(s) against layers.txt")
        return 1
    print("check-layers: every include and link looks down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
