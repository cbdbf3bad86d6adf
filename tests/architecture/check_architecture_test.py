#!/usr/bin/env python3
"""The architecture check on small trees: each breach it must see, and a
clean tree it must pass."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import check_architecture  # noqa: E402

DOCUMENT = """# How it is built

## The allowed arrows

| folder | may include |
| --- | --- |
| `low` | |
| `mid` | `low` |
| `platform/desktop` | `low` |
| `platform/vcl` | `low`, `platform/desktop` |
| `platform/screenreport` | `platform/vcl` |
| `top` | `mid`, `platform/vcl` |

## Public headers

| folder | its users may include |
| --- | --- |
| `low` | `Low.h` |
| `mid` | `Mid.h` |
| `platform/desktop` | `Display.h` |
| `platform/vcl` | `Window.h` |

## Each layer's error rule
| `low` | not a row of the arrows |
"""

CLEAN = {
    "low/Low.h": "#pragma once\n#include <string>\n",
    "low/Low.cpp": '#include "low/Low.h"\n#include "Low.h"\n',
    "mid/Mid.cpp": '#include "low/Low.h"\n',
    "mid/CMakeLists.txt": "target_link_libraries(belvane_mid PRIVATE belvane_low)\n",
    "platform/vcl/Window.cpp": ("#include <QWidget>\n#include <QtCore/QString>\n#include <QDrag>\n"
                                "#include <QAccessible>\n#include \"platform/desktop/Display.h\"\n"),
    "platform/desktop/Display.h": "",
    "platform/desktop/Display.cpp": ("#include <xcb/xcb.h>\n#include <X11/Xlib.h>\n"
                                     "#include <QtGui/qguiapplication_platform.h>\n"
                                     "#include <QtDBus/QDBusConnection>\n#include <QMimeData>\n"
                                     "#include <QAccessibleWidget>\n#include \"Internal.h\"\n"),
    "platform/desktop/Internal.h": "",
    "platform/screenreport/Report.cpp": '#include <QLabel>\n#include "platform/vcl/Window.h"\n',
    "mid/Internal.h": "",
    "top/Top.cpp": '#include "mid/Mid.h"\n#include "platform/vcl/Window.h"\n#include "Version.h"\n',
    "top/Mid.h": "",
    "mid/Mid.h": "",
    "platform/vcl/Window.h": "",
    "tests/support/Fixture.h": "",
}

# Each case: the files it adds or replaces, and a piece of the one breach
# the check must report.
BREACHES = [
    ("an include that points up", {"low/Low.cpp": '#include "mid/Mid.h"\n'},
     "low may not use mid"),
    ("an include past a row's arrows", {"mid/Mid.cpp": '#include "platform/vcl/Window.h"\n'},
     "mid may not use platform/vcl"),
    ("a relative include that climbs out", {"low/Low.cpp": '#include "../mid/Mid.h"\n'},
     "low may not use mid"),
    ("an include of the tests", {"top/Top.cpp": '#include "tests/support/Fixture.h"\n'},
     "outside every library"),
    ("Qt outside the visual layer", {"mid/Mid.cpp": "#include <QString>\n"},
     "Qt belongs to"),
    ("SDL outside the sound service", {"platform/vcl/Window.cpp": "#include <SDL.h>\n"},
     "SDL2 belongs to"),
    ("libsndfile outside the sound service", {"low/Low.cpp": "#include <sndfile.h>\n"},
     "libsndfile belongs to"),
    ("a test hook named by the program", {"top/Top.cpp": "void F() { low::testing::Reset(); }\n"},
     "names a test hook"),
    ("xcb outside the desktop library", {"platform/vcl/Window.cpp": "#include <xcb/xcb.h>\n"},
     "X belongs to platform/desktop"),
    ("Xlib outside the desktop library", {"mid/Mid.cpp": "#include <X11/Xlib.h>\n"},
     "X belongs to platform/desktop"),
    ("Qt's native X interface outside the desktop library",
     {"platform/vcl/Window.cpp": "#include <QtGui/qguiapplication_platform.h>\n"},
     "X belongs to platform/desktop"),
    ("the AT-SPI bridge outside the desktop library",
     {"platform/vcl/Window.cpp": "#include <QtDBus/QDBusMessage>\n"},
     "the AT-SPI bridge belongs to platform/desktop"),
    ("drag and drop past the visual library",
     {"platform/screenreport/Report.cpp": "#include <QDropEvent>\n"},
     "Qt's drag and drop belongs to platform/desktop and platform/vcl"),
    ("accessibility past the visual library",
     {"platform/screenreport/Report.cpp": "#include <QtGui/QAccessibleInterface>\n"},
     "Qt's accessibility belongs to platform/desktop and platform/vcl"),
    ("an internal header of another library", {"top/Top.cpp": '#include "mid/Internal.h"\n'},
     "an internal header of mid"),
    ("an internal header reached by climbing out",
     {"platform/vcl/Window.cpp": '#include "../desktop/Internal.h"\n'},
     "an internal header of platform/desktop"),
    ("a link past a row's arrows",
     {"low/CMakeLists.txt": "target_link_libraries(belvane_low\n  PUBLIC belvane_top)\n"},
     "low/CMakeLists.txt:1: links belvane_top: low may not use top"),
]


def make_tree(root, files):
    with open(os.path.join(root, "docs.md"), "w") as f:
        f.write(DOCUMENT)
    os.makedirs(os.path.join(root, "docs"))
    os.rename(os.path.join(root, "docs.md"), os.path.join(root, check_architecture.DOCUMENT))
    for path, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write(text)


class ArchitectureCheck(unittest.TestCase):
    def check(self, files):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, files)
            return check_architecture.check(root)

    def test_a_tree_within_its_arrows_passes(self):
        self.assertEqual(self.check(CLEAN), [])

    def test_every_kind_of_breach_is_reported_where_it_stands(self):
        for name, change, expected in BREACHES:
            with self.subTest(name):
                breaches = self.check({**CLEAN, **change})
                self.assertEqual(len(breaches), 1, breaches)
                self.assertIn(expected, breaches[0])
                self.assertRegex(breaches[0], "^" + list(change)[0] + r":\d+: ")

    def test_a_row_for_a_folder_that_is_gone_is_reported(self):
        files = {k: v for k, v in CLEAN.items() if not k.startswith("mid/")}
        breaches = self.check(files)
        self.assertEqual(breaches, [f"{check_architecture.DOCUMENT}: the folder mid is not in the tree"])

    def test_a_public_header_that_is_gone_is_reported(self):
        files = {k: v for k, v in CLEAN.items() if k != "platform/desktop/Display.h"}
        files["platform/vcl/Window.cpp"] = "#include <QWidget>\n"
        self.assertEqual(self.check(files), [
            f"{check_architecture.DOCUMENT}: platform/desktop offers Display.h, which is not in the tree"])

    def test_public_headers_of_a_folder_without_arrows_are_reported(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, CLEAN)
            path = os.path.join(root, check_architecture.DOCUMENT)
            with open(path) as f:
                text = f.read()
            with open(path, "w") as f:
                f.write(text.replace("| `low` | `Low.h` |", "| `low` | `Low.h` |\n| `ghost` | `Ghost.h` |"))
            self.assertEqual(check_architecture.check(root), [
                f"{check_architecture.DOCUMENT}: ghost offers public headers but has no arrows of its own"])

    def test_only_the_arrows_table_is_read(self):
        # The error-rule table after it names `low` too; it adds no row.
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, CLEAN)
            self.assertEqual(sorted(check_architecture.read_arrows(root)),
                             ["low", "mid", "platform/desktop", "platform/screenreport",
                              "platform/vcl", "top"])


if __name__ == "__main__":
    unittest.main()
