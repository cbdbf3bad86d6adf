#!/usr/bin/python3
"""The drawn caption of a Qt title bar in a screenshot: the columns of the
bar, between its frame and its buttons, where something other than the
bar's ground is drawn. Prints "FIRST LAST" (screen columns) or exits 1 when
the bar shows nothing. Usage: title_ink.py SCREENSHOT X Y X2
(X, Y, X2: the window's view, its frame included, as the compositor has it)."""
import collections
import os
import sys

# The screenshot's region is read as the contrast check reads its own.
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import contrast  # noqa: E402

# Qt's bar: 30 rows over a 3-pixel frame, its buttons in the right 70
# columns; the caption lies between.
BAR_TOP, BAR_BOTTOM, LEFT, RIGHT = 4, 27, 4, 70


def main():
    shot, x, y, x2 = sys.argv[1], *map(int, sys.argv[2:5])
    w, h = x2 - x - LEFT - RIGHT, BAR_BOTTOM - BAR_TOP
    pixels = contrast.pixels(shot, x + LEFT, y + BAR_TOP, w, h)
    if len(pixels) != w * h:
        sys.exit("title_ink.py: the bar lies partly off the screenshot")
    width = w
    ground = collections.Counter(pixels).most_common(1)[0][0]
    inked = [c for c in range(width)
             if any(sum(abs(a - b) for a, b in zip(pixels[r * width + c], ground)) > 60
                    for r in range(len(pixels) // width))]
    if not inked:
        sys.exit(1)
    print(x + LEFT + inked[0], x + LEFT + inked[-1])


if __name__ == "__main__":
    main()
