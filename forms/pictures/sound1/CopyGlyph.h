// The Copy button's glyph: a text page with a red arrow curving onto a second page, normal and
// greyed side by side. The olive of the bottom-left pixel is the transparent colour.
#pragma once

// clang-format off
static const char* const CopyGlyph_xpm[] = {
"32 16 6 1",
". c #808000",
"k c #000000",
"w c #FFFFFF",
"s c #C0C0C0",
"g c #808080",
"r c #FF0000",
"......rrr.............ggg.......",
".....r...r...........g.wwg......",
"kkkkr.....r.....ggggg.w...g.....",
"kwwwkk....r.....gwwwgg....gw....",
"kwkkwsk.rrrrr...gwgg.wg.ggggg...",
"kwwwwwk..rrr....gw.ww.gw.gggww..",
"kwkkkwk...r.....gwggg.gw..gww...",
"kwwwwwk.kkkkk...gw.wwwgwggggg...",
"kwkkkwk.kwwwkk..gwggg.gwgwwwgg..",
"kwwwwwk.kwkkwsk.gw.wwwgwgwgg.wg.",
"kkkkkkk.kwwwwwk.gggggggwgw.ww.gw",
"........kwkkkwk..wwwwwwwgwggg.gw",
"........kwwwwwk.........gw.wwwgw",
"........kwkkkwk.........gwggg.gw",
"........kwwwwwk.........gw.wwwgw",
"........kkkkkkk.........gggggggw"};
// clang-format on
