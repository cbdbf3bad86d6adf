// A floppy disk: the picture of a floppy drive.
// 16 x 16, 16 colours, XPM.
#pragma once

// clang-format off
static const char* const kDriveFloppyXpm[] = {
    "16 16 6 1",
    "  c None",
    ". c #000000",
    "b c #000080",
    "s c #C0C0C0",
    "w c #FFFFFF",
    "g c #808080",
    "                ",
    " .............. ",
    " .bbsssssssbbb. ",
    " .bbsgggsssbbb. ",
    " .bbsgggsssbbb. ",
    " .bbsssssssbbb. ",
    " .bbbbbbbbbbbb. ",
    " .bbbbbbbbbbbb. ",
    " .bbwwwwwwwwbb. ",
    " .bbwgggggwwbb. ",
    " .bbwwwwwwwwbb. ",
    " .bbwgggggwwbb. ",
    " .bbwwwwwwwwbb. ",
    " .bbwwwwwwwwbb. ",
    " .............. ",
    "                "
};
// clang-format on
