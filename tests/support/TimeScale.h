// Real-time bounds grow with the build: a sanitized or unoptimised build on a
// busy machine of two cores is many times slower than an optimised one.
#pragma once

namespace support {

// How many times longer than in an optimised build a real-time bound is.
int TimeScale();
inline int Scaled(int ms) { return ms * TimeScale(); }

}  // namespace support
