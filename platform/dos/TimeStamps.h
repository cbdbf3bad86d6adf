// Time stamps in the DOS packed form.
#pragma once

#include <cstdint>
#include <ctime>

namespace dos {

// The DOS packed form of a host time in local time, seconds rounded down to
// even, clamped to 1980-01-01 00:00:00 ... 2107-12-31 23:59:58.
uint32_t PackTime(std::time_t t);
std::time_t UnpackTime(uint32_t stamp);

}  // namespace dos
