// The Play button's glyph: a loudspeaker facing right with red sound rays, normal and greyed side
// by side. The olive of the bottom-left pixel is the transparent colour.
#pragma once

// clang-format off
static const char* const PlayGlyph_xpm[] = {
"32 16 6 1",
". c #808000",
"k c #000000",
"w c #FFFFFF",
"s c #C0C0C0",
"g c #808080",
"r c #FF0000",
"................................",
"................................",
"................................",
".......k...............g........",
"......kk....r.........ggw...g...",
".....ksk..r..r.......g.gw.g..g..",
".kkkkssk...r..r..gggg.wgw..g..g.",
".kwwsssk...r..r..gwwww.gw..gw.gw",
".kwwsssk...r..r..gw....gw..gw.gw",
".kggsssk...r..r..ggg...gw..gw.gw",
".kkkkssk...r..r..gggg..gw..gw.gw",
".....ksk..r..r....wwwg.gw.g.wg.w",
"......kk....r.........ggw..wg.w.",
".......k...............gw....w..",
"........................w.......",
"................................"};
// clang-format on
