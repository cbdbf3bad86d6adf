// A hard disk box on a cable: the picture of a network drive.
// 16 x 16, 16 colours, XPM.
#pragma once

// clang-format off
static const char* const kDriveNetworkXpm[] = {
    "16 16 7 1",
    "  c None",
    ". c #000000",
    "s c #C0C0C0",
    "w c #FFFFFF",
    "g c #808080",
    "l c #00FF00",
    "c c #008080",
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
    "      cc        ",
    "      cc        ",
    " cccccccccccccc ",
    " cccccccccccccc ",
    "                ",
    "                "
};
// clang-format on
