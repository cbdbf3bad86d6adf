// A closed folder: the picture of a subdirectory.
// 16 x 16, 16 colours, XPM.
#pragma once

// clang-format off
static const char* const kFolderClosedXpm[] = {
    "16 16 4 1",
    "  c None",
    ". c #000000",
    "y c #FFFF00",
    "o c #808000",
    "                ",
    "                ",
    "                ",
    "  ....          ",
    " .yyyy.         ",
    ".yyyyyy.......  ",
    ".yyyyyyyyyyyy.  ",
    ".yyyyyyyyyyyy.o ",
    ".yyyyyyyyyyyy.o ",
    ".yyyyyyyyyyyy.o ",
    ".yyyyyyyyyyyy.o ",
    ".yyyyyyyyyyyy.o ",
    ".yyyyyyyyyyyy.o ",
    "..............o ",
    " oooooooooooooo ",
    "                "
};
// clang-format on
