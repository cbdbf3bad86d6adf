// The OK kind's picture: a green check mark; normal and greyed images side
// by side, the olive of the bottom-left pixel transparent.
#pragma once

// clang-format off
static const char* const OkKindGlyph_xpm[] = {
"32 16 5 1",
". c #808000",
"d c #008000",
"l c #00FF00",
"g c #808080",
"w c #FFFFFF",
"................................",
"................................",
"............l...................",
"...........ld...............g...",
"..........ldd..............ggw..",
".........ldd..............ggww..",
"..l.....ldd..............ggww...",
"..dl...ldd........g.....ggww....",
"..ddl.ldd.........gg...ggww.....",
"...ddldd...........gg.ggww......",
"....dddd............ggggw.......",
".....dd..............ggww.......",
"......d...............gw........",
".......................w........",
"................................",
"................................"};
// clang-format on
