// The Cancel kind's picture: a red cross; normal and greyed images side by
// side, the olive of the bottom-left pixel transparent.
#pragma once

// clang-format off
static const char* const CancelKindGlyph_xpm[] = {
"32 16 5 1",
". c #808000",
"r c #FF0000",
"m c #800000",
"g c #808080",
"w c #FFFFFF",
"................................",
"................................",
"...rm......rm......gg......gg...",
"...rrm....rrm......ggg....gggw..",
"....rrm..rrm........ggg..gggww..",
".....rrmrrm..........ggggggww...",
"......rrrm............ggggww....",
"......rrrm............ggggw.....",
".....rrmrrm..........gggggg.....",
"....rrm..rrm........gggwwggg....",
"...rrm....rrm......gggww..ggg...",
"...rm......rm......ggww....ggw..",
"....................ww......ww..",
"................................",
"................................",
"................................"};
// clang-format on
