// The console support library for C++: the routines of cotter.h, and what C cannot
// offer.
#pragma once

#include <cstdint>

#include "cotter.h"

// Stores the local date and time in 100-nanosecond intervals since 1601-01-01.
inline void LocalTimeStamp(std::uint64_t& destination) {
  LocalTimeStamp(&destination);
}
