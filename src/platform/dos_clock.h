// SPDX-License-Identifier: MIT
// dos_clock.h: the system date and time, in local time.
#pragma once

#include <cstdint>

namespace dos {

void GetDate(std::uint16_t& year, std::uint16_t& month, std::uint16_t& day);
void GetTime(std::uint16_t& hour, std::uint16_t& min, std::uint16_t& sec);

}  // namespace dos
