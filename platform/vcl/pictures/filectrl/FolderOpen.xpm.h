// An open folder: the picture of each directory above the current one.
// 16 x 16, 16 colours, XPM.
#pragma once

// clang-format off
static const char* const kFolderOpenXpm[] = {
    "16 16 4 1",
    "  c None",
    ". c #000000",
    "y c #FFFF00",
    "o c #808000",
    "                ",
    "                ",
    "                ",
    "  ....          ",
    " .oooo.         ",
    ".oooooo.......  ",
    ".oooooooooooo.  ",
    ".ooo............",
    ".oo.yyyyyyyyyyy.",
    ".oo.yyyyyyyyyy. ",
    ".o.yyyyyyyyyyy. ",
    ".o.yyyyyyyyyy.  ",
    "..yyyyyyyyyyy.  ",
    "..yyyyyyyyyy.   ",
    ".............   ",
    "                "
};
// clang-format on
