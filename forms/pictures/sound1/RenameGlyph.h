// The Rename button's glyph: a fanned stack of sheets with a text page in front, normal and greyed
// side by side. The olive of the bottom-left pixel is the transparent colour.
#pragma once

// clang-format off
static const char* const RenameGlyph_xpm[] = {
"32 16 5 1",
". c #808000",
"k c #000000",
"w c #FFFFFF",
"s c #C0C0C0",
"g c #808080",
"........kkkkkk..........gggggg..",
".......ksssssk.........g.wwwwgw.",
"......kssssssk........g.w....gw.",
".....kkkkkkssk.......gggggg..gw.",
"....kwwwwwkssk......g.wwwwgw.gw.",
"...kwwwwwwkssk.....g.w....gw.gw.",
"..kkkkkkkwksk.....ggggggg.gwg.w.",
"..kwwwwwkwkk......gwwwwwgwgg.w..",
"..kwkkkwkwk.......gwggg.gwgww...",
"..kwwwwwkk........gw.wwwgg.w....",
"..kwkkkwk.........gwggg.gww.....",
"..kwwwwwk.........gw.wwwgw......",
"..kwkkkwk.........gwggg.gw......",
"..kwwwwwk.........gw.wwwgw......",
"..kkkkkkk.........gggggggw......",
"...................wwwwwww......"};
// clang-format on
