/*
 * Clamps the hardware thread count, taking the standard library's 0 for unknown as 1.
 */
#include "parallel/thread_count.h"

#include <algorithm>
#include <thread>

namespace world3d {

int32_t AllThreads() {
  const unsigned threads = std::thread::hardware_concurrency();
  return threads == 0 ? 1 : int32_t(std::min(threads, unsigned(MaxThreads)));
}

}  // namespace world3d
