// An open folder with a sheet standing in it: the picture of the current directory.
// 16 x 16, 16 colours, XPM.
#pragma once

// clang-format off
static const char* const kFolderCurrentXpm[] = {
    "16 16 6 1",
    "  c None",
    ". c #000000",
    "y c #FFFF00",
    "o c #808000",
    "w c #FFFFFF",
    "g c #808080",
    "                ",
    "      .......   ",
    "      .wwwww.   ",
    "  ....wgggww.   ",
    " .ooo.wwwwww.   ",
    ".oooo.wgggww..  ",
    ".oooo.wwwwww..  ",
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
