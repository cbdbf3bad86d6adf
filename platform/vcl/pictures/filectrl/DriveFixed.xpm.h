// A hard disk box with its lamp: the picture of a fixed drive.
// 16 x 16, 16 colours, XPM.
#pragma once

// clang-format off
static const char* const kDriveFixedXpm[] = {
    "16 16 6 1",
    "  c None",
    ". c #000000",
    "s c #C0C0C0",
    "w c #FFFFFF",
    "g c #808080",
    "l c #00FF00",
    "                ",
    "                ",
    "                ",
    "                ",
    "   ...........  ",
    "  .wwwwwwwwww.. ",
    " .wwwwwwwwww.g. ",
    " ............g. ",
    " .ssssssssss.g. ",
    " .sggggggsls.g. ",
    " .ssssssssss..  ",
    " ............   ",
    "                ",
    "                ",
    "                ",
    "                "
};
// clang-format on
