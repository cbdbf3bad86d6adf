#!/usr/bin/env python3
"""Holds the tree to the arrows docs/ARCHITECTURE.md allows.

The allowed arrows are read from the table under "## The allowed arrows" in
the document, so the rules are written once, where a newcomer reads them.
Every source of a folder in the table is checked:
  - an include of the tree ("platform/dos/Dos.h", or a name beside the file)
    must name the file's own folder or one its row allows, and of another
    folder only a header that folder offers its users (the table under
    "## Public headers");
  - Qt only in platform/desktop, platform/vcl, platform/screenreport and
    packaging; X (xcb, Xlib, Qt's native X interface) and the AT-SPI bridge
    only in platform/desktop; Qt's drag, drop and accessibility classes only
    there and in platform/vcl; SDL2, libsndfile and ALSA only in
    platform/sound;
  - no `testing::` at all: test hooks are for tests and benchmarks;
  - the folder's CMakeLists.txt links only the libraries of allowed folders.
Prints one line per breach and exits 1 if there is any.

    check_architecture.py [ROOT]     (default: the tree this file is in)
"""

import os
import re
import sys

DOCUMENT = os.path.join("docs", "ARCHITECTURE.md")
SOURCE_SUFFIXES = (".c", ".cpp", ".h", ".h.in")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LIBRARY = re.compile(r"\bbelvane_[a-z0-9_]+\b")

# Folders that may use a package, and how its headers are included. A header
# may fall under more than one rule (<QDrag> is Qt and Qt's drag and drop).
QT_MODULE = r"^(?:Qt[A-Za-z]*/)?"
PACKAGE_RULES = [
    ("Qt", re.compile(r"^Qt?[A-Z]"),
     {"platform/desktop", "platform/vcl", "platform/screenreport", "packaging"}),
    ("X", re.compile(r"^(?:xcb/|X11/|QtGui/qguiapplication_platform\.h$)"), {"platform/desktop"}),
    ("the AT-SPI bridge", re.compile(r"^(?:atspi/|at-spi|QtDBus/|QDBus|QtGui/private/qspi)"),
     {"platform/desktop"}),
    ("Qt's drag and drop", re.compile(QT_MODULE + r"Q(?:Drag|Drop|MimeData)"),
     {"platform/desktop", "platform/vcl"}),
    ("Qt's accessibility", re.compile(QT_MODULE + r"QAccessible"),
     {"platform/desktop", "platform/vcl"}),
    ("SDL2", re.compile(r"^SDL"), {"platform/sound"}),
    ("libsndfile", re.compile(r"^sndfile"), {"platform/sound"}),
    ("ALSA", re.compile(r"^alsa/"), {"platform/sound"}),
]


def read_arrows(root):
    """The arrows table's rows: folder -> the folders it may include."""
    arrows = read_table(root, "## The allowed arrows")
    if not arrows:
        raise SystemExit(f"{DOCUMENT}: the table of allowed arrows is empty")
    return arrows


def read_public(root):
    """The public headers table's rows: folder -> the headers (names inside
    the folder) its users may include."""
    return read_table(root, "## Public headers")


def read_table(root, heading):
    """A two-column table under `heading`: the first cell's folder -> the
    names in backquotes of the second cell."""
    with open(os.path.join(root, DOCUMENT), encoding="utf-8") as f:
        text = f.read()
    start = text.find(heading)
    if start < 0:
        raise SystemExit(f"{DOCUMENT}: no section '{heading}'")
    rows = {}
    for line in text[start:].splitlines()[1:]:
        if line.startswith("## "):
            break
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 2 or not cells[0].startswith("`"):
            continue
        rows[cells[0].strip("`")] = set(re.findall(r"`([^`]+)`", cells[1]))
    return rows


def folder_of(path, folders):
    """The table's folder that holds a path from the top of the tree."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def sources(root, folder, folders):
    """The folder's sources, without subfolders that are rows of their own."""
    top = os.path.join(root, folder)
    for dirpath, dirnames, filenames in os.walk(top):
        rel_dir = os.path.relpath(dirpath, root)
        dirnames[:] = sorted(
            d for d in dirnames if folder_of(os.path.join(rel_dir, d), folders) == folder
        )
        for name in sorted(filenames):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(rel_dir, name)


def check_sources(root, folder, allowed, folders, public, breaches):
    for path in sources(root, folder, folders):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        for number, line in enumerate(lines, 1):
            where = f"{path}:{number}"
            if "testing::" in line:
                breaches.append(f"{where}: names a test hook (testing::) outside tests and benchmarks")
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, header = match.groups()
            if kind == "<":
                for package, pattern, users in PACKAGE_RULES:
                    if pattern.match(header) and folder not in users:
                        breaches.append(f"{where}: includes <{header}>: {package} belongs to "
                                        + " and ".join(sorted(users)))
                continue
            beside = os.path.normpath(os.path.join(os.path.dirname(path), header))
            if os.path.exists(os.path.join(root, beside)):
                target = beside
            elif os.path.exists(os.path.join(root, header)):
                target = os.path.normpath(header)
            else:
                continue  # a generated header (the build says if it is missing)
            to = folder_of(target, folders)
            if to == folder:
                continue
            if to is None:
                breaches.append(f"{where}: includes \"{header}\", outside every library")
            elif to not in allowed:
                breaches.append(f"{where}: includes \"{header}\": {folder} may not use {to}")
            elif os.path.relpath(target, to) not in public.get(to, set()):
                breaches.append(f"{where}: includes \"{header}\": an internal header of {to}")


def check_links(root, folder, allowed, folders, breaches):
    cmake = os.path.join(folder, "CMakeLists.txt")
    if not os.path.exists(os.path.join(root, cmake)):
        return
    by_library = {"belvane_" + os.path.basename(f): f for f in folders}
    with open(os.path.join(root, cmake), encoding="utf-8") as f:
        text = f.read()
    for call in re.finditer(r"target_link_libraries\s*\(([^)]*)\)", text):
        line = text.count("\n", 0, call.start()) + 1
        for name in LIBRARY.findall(call.group(1)):
            to = by_library.get(name)
            if to is not None and to != folder and to not in allowed:
                breaches.append(f"{cmake}:{line}: links {name}: {folder} may not use {to}")


def check(root):
    arrows = read_arrows(root)
    public = read_public(root)
    folders = set(arrows)
    breaches = []
    for folder in sorted(set(public) - folders):
        breaches.append(f"{DOCUMENT}: {folder} offers public headers but has no arrows of its own")
    for folder in sorted(public):
        if not os.path.isdir(os.path.join(root, folder)):
            continue  # told below, as a row of the arrows
        for header in sorted(public[folder]):
            if not os.path.isfile(os.path.join(root, folder, header)):
                breaches.append(f"{DOCUMENT}: {folder} offers {header}, which is not in the tree")
    for folder in sorted(folders):
        if not os.path.isdir(os.path.join(root, folder)):
            breaches.append(f"{DOCUMENT}: the folder {folder} is not in the tree")
            continue
        unknown = arrows[folder] - folders
        for name in sorted(unknown):
            breaches.append(f"{DOCUMENT}: {folder} may use {name}, which has no row of its own")
        check_sources(root, folder, arrows[folder], folders, public, breaches)
        check_links(root, folder, arrows[folder], folders, breaches)
    return breaches


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    breaches = check(os.path.abspath(root))
    for breach in breaches:
        print(breach)
    if breaches:
        print(f"{len(breaches)} breach(es) of {DOCUMENT}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
