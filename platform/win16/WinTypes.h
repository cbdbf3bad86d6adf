// The Windows types the program's calls use.
#pragma once

using UINT = unsigned int;
using BOOL = int;
using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;
