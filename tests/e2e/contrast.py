#!/usr/bin/python3
"""The contrast of the texts of a screenshot, as WCAG 2 reckons it: in each
region, the ground is the colour most of its pixels have, and the text is
the pixel farthest from the ground in relative luminance. Prints one line a
region ("name ratio ground text") and exits 1 when one is below the
minimum. Usage: contrast.py SCREENSHOT MINIMUM "NAME X Y W H"..."""
import collections
import subprocess
import sys


def pixels(image, x, y, w, h):
    """The region's pixels as (r, g, b), read through ImageMagick."""
    ppm = subprocess.run(["convert", image, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                          "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    # P6 header: magic, width, height, maximum value, then the bytes.
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        start = at
        while not ppm[at:at + 1].isspace():
            at += 1
        fields.append(ppm[start:at])
    data = ppm[at + 1:]
    return [tuple(data[i:i + 3]) for i in range(0, len(data) - 2, 3)]


def luminance(rgb):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def main():
    image, minimum = sys.argv[1], float(sys.argv[2])
    failed = False
    for region in sys.argv[3:]:
        name, x, y, w, h = region.split()
        found = pixels(image, int(x), int(y), int(w), int(h))
        ground = collections.Counter(found).most_common(1)[0][0]
        text = max(found, key=lambda p: ratio(p, ground))
        value = ratio(text, ground)
        print("%s %.1f #%02x%02x%02x #%02x%02x%02x" % ((name, value) + ground + text))
        if value < minimum:
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
