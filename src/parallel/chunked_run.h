// One loop over [0, count) cut into fixed chunks that the workers of a pool
// take in turn. The chunks do not depend on the thread count, and work that
// keeps its results per element or per chunk (never in shared order) gives
// the same bits on one thread and on many. Internal to the library.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "parallel/worker_pool.h"

namespace world3d {

// Calls work(begin, end, chunk) once for each chunk [begin, end), chunk
// number `chunk` = begin / chunkSize, on whichever worker takes it. Returns
// when every chunk is done; the first exception of a chunk is thrown again
// here (see WorkerPool::Run).
template <class Work>
void RunInChunks(WorkerPool& pool, std::size_t count, std::size_t chunkSize, Work&& work) {
  std::atomic<std::size_t> next{0};
  pool.Run([&](int32_t) {
    for (;;) {
      const std::size_t chunk = next.fetch_add(1, std::memory_order_relaxed);
      const std::size_t begin = chunk * chunkSize;
      if (begin >= count) return;
      work(begin, std::min(count, begin + chunkSize), chunk);
    }
  });
}

// Chunks needed for `count` elements.
inline std::size_t ChunksOf(std::size_t count, std::size_t chunkSize) {
  return (count + chunkSize - 1) / chunkSize;
}

}  // namespace world3d
