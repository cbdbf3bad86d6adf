// The About box's picture: a raised grey tile with a black eighth note.
#pragma once

// clang-format off
static const char* const ProgramIcon_xpm[] = {
"24 22 4 1",
"s c #C0C0C0",
"w c #FFFFFF",
"g c #808080",
"k c #000000",
"wwwwwwwwwwwwwwwwwwwwwwwk",
"wwwwwwwwwwwwwwwwwwwwwwgk",
"wwssssssssssssssssssssgk",
"wwssssssssssssssssssssgk",
"wwssssssssssskksssssssgk",
"wwssssssssssskkkssssssgk",
"wwssssssssssskskksssssgk",
"wwsssssssssssksskkssssgk",
"wwssssssssssskssskssssgk",
"wwssssssssssskssskssssgk",
"wwssssssssssskssskssssgk",
"wwssssssssssskssksssssgk",
"wwssssssssssskssksssssgk",
"wwssssssssssskssssssssgk",
"wwssssssssssskssssssssgk",
"wwsssssssskkkkssssssssgk",
"wwsssssskkkkkkssssssssgk",
"wwsssssskkkkksssssssssgk",
"wwssssssskkkssssssssssgk",
"wwssssssssssssssssssssgk",
"wggggggggggggggggggggggk",
"kkkkkkkkkkkkkkkkkkkkkkkk"};
// clang-format on
