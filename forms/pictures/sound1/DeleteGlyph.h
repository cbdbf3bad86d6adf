// The Delete button's glyph: a blue arrow pointing left away from a dashed
// black bar, with a small red square and a red bar, normal and greyed side by side.
// The olive of the bottom-left pixel is the transparent colour.
#pragma once

// clang-format off
static const char* const DeleteGlyph_xpm[] = {
"32 16 6 1",
". c #808000",
"k c #000000",
"w c #FFFFFF",
"g c #808080",
"r c #FF0000",
"b c #0000FF",
"................................",
".rr..........k...gg..........g..",
".rr..........k...ggw.........gw.",
".............k....ww.........gw.",
".....b...............g........w.",
"....bb.......k......ggw......g..",
"...bbb.......k.....gggw......gw.",
"..bbbbbbbbb.......ggggggggg...w.",
"..bbbbbbbbb..k....gggggggggw.g..",
"...bbb.......k.....gggwwwwww.gw.",
"....bb..............ggw.......w.",
".....b.......k.......gw......g..",
".............k........w......gw.",
".rrrrrrrr........gggggggg.....w.",
".............k....wwwwwwww...g..",
"..............................w."};
// clang-format on
