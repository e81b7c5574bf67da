// What "all threads" means, decided once for the library and every program:
// the machine's hardware threads, at least 1 and at most MaxThreads.
#pragma once

#include <cstdint>

namespace world3d {

// The most threads any setting takes (--threads, Threads, the Python module).
inline constexpr int32_t MaxThreads = 256;

// The machine's hardware threads, 1 to MaxThreads (1 where it cannot tell).
int32_t AllThreads();

// A requested thread count: 1 or more is taken as it is, 0 or less means
// all threads.
inline int32_t ResolveThreads(int32_t ARequested) {
  return ARequested > 0 ? ARequested : AllThreads();
}

}  // namespace world3d
