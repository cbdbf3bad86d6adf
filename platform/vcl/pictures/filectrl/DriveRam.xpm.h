// A memory chip on its legs: the picture of a RAM drive.
// 16 x 16, 16 colours, XPM.
#pragma once

// clang-format off
static const char* const kDriveRamXpm[] = {
    "16 16 5 1",
    "  c None",
    ". c #000000",
    "k c #008000",
    "s c #C0C0C0",
    "y c #FFFF00",
    "                ",
    "                ",
    "                ",
    "  s s s s s s   ",
    "  s s s s s s   ",
    " ............   ",
    " .kkkkkkkkkk.   ",
    " .kyyyyyyyyk.   ",
    " .kkkkkkkkkk.   ",
    " .kyyyyyyyyk.   ",
    " .kkkkkkkkkk.   ",
    " ............   ",
    "  s s s s s s   ",
    "  s s s s s s   ",
    "                ",
    "                "
};
// clang-format on
