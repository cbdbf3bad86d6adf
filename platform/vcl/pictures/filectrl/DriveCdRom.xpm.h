// A compact disc: the picture of a CD-ROM drive.
// 16 x 16, 16 colours, XPM.
#pragma once

// clang-format off
static const char* const kDriveCdRomXpm[] = {
    "16 16 7 1",
    "  c None",
    ". c #000000",
    "s c #C0C0C0",
    "w c #FFFFFF",
    "g c #808080",
    "a c #00FFFF",
    "f c #FF00FF",
    "                ",
    "     ......     ",
    "   ..ssssss..   ",
    "  .sswwsssaas.  ",
    " .sswwsssaaass. ",
    " .swwssssaasss. ",
    ".sswssg..gsssfs.",
    ".ssssg.  .gsffs.",
    ".ssssg.  .gsffs.",
    ".sssssg..gssfss.",
    " .ssaasssssfss. ",
    " .ssaassssssss. ",
    "  .ssssssssss.  ",
    "   ..ssssss..   ",
    "     ......     ",
    "                "
};
// clang-format on
