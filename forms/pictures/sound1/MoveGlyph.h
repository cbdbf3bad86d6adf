// The Move button's glyph: a folder tree of three yellow folders, normal and greyed side by side.
// The olive of the bottom-left pixel is the transparent colour.
#pragma once

// clang-format off
static const char* const MoveGlyph_xpm[] = {
"32 16 5 1",
". c #808000",
"k c #000000",
"w c #FFFFFF",
"g c #808080",
"y c #FFFF00",
".kkk.............ggg............",
"kyyykkk.........g.wwggg.........",
"kywyyyk.........gw...wgw........",
"kyyyyyk.........gw....gw........",
"kkkkkkk.........gggggggw........",
"..k.....kkk......wgwwwwwggg.....",
"..k....kyyykkk....gw...g.wwggg..",
"..k....kywyyyk....gw...gw...wgw.",
"..kkkkkkyyyyyk....ggggggw....gw.",
"..k....kkkkkkk....gwwwwgggggggw.",
"..k.....kkk.......gw....gggwwww.",
"..k....kyyykkk....gw...g.wwggg..",
"..k....kywyyyk....gw...gw...wgw.",
"..kkkkkkyyyyyk....ggggggw....gw.",
".......kkkkkkk.....wwwwgggggggw.",
"........................wwwwwww."};
// clang-format on
