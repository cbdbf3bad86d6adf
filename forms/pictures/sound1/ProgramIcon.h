// The program's icon: a five-line music staff with three notes and a sharp
// sign, black on a transparent ground.
#pragma once

// clang-format off
static const char* const ProgramIcon_xpm[] = {
"32 32 2 1",
"  c None",
"k c #000000",
"                                ",
"                           k    ",
"                           kk   ",
"                           kkk  ",
"                           kkk  ",
"                           k kk ",
"                     k     k kk ",
"                     k     k k  ",
"                     k     k    ",
" kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk ",
"       k             k  kkkk    ",
"    k  k             k kkkkk    ",
"    k  k       k     k kkkk     ",
" kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk ",
"   kkkkkk      k     k          ",
"   kkk k       k     k          ",
"    k  k       k  kkkk          ",
" kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk ",
"   kkkkkk      k kkkk           ",
"   kkk k       k                ",
"    k  k       k                ",
" kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk ",
"    k       kkkk                ",
"           kkkkk                ",
"           kkkk                 ",
" kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk ",
"                                ",
"                                ",
"                                ",
"                                ",
"                                ",
"                                "};
// clang-format on
