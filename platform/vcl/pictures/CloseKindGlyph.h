// The Close kind's picture: an open door in its frame; normal and greyed
// images side by side, the olive of the bottom-left pixel transparent.
#pragma once

// clang-format off
static const char* const CloseKindGlyph_xpm[] = {
"32 16 7 1",
". c #808000",
"k c #000000",
"b c #800000",
"y c #FFFF00",
"n c #C0C0C0",
"g c #808080",
"w c #FFFFFF",
"................................",
"...kkkkkkkkk.......ggggggggg....",
"...kyykbbbbk.......gwwggggggw...",
"...kyykbbbbk.......gw.ggggggw...",
"...kyyykbbbk.......gw..gggggw...",
"...kyyykbbbk.......gw..gggggw...",
"...kyyykbbbk.......gw..gggggw...",
"...kyyykbnbk.......gw..ggwggw...",
"...kyyykbbbk.......gw..gggggw...",
"...kyyykbbbk.......gw..gggggw...",
"...kyyykbbbk.......gw..gggggw...",
"...kyyykbbbk.......gw..gggggw...",
"...kyykbbbbk.......gw.ggggggw...",
"...kyykbbbbk.......gw.ggggggw...",
"...kkkkkkkkk.......gggggggggw...",
"....................wwwwwwwww..."};
// clang-format on
