// A pool made at its first use and kept while the thread count stays, for
// a context that runs work on its threads again and again (a world's
// frames, a scene's builds and turns): no call starts threads of its own.
//
// Not here: the pool itself (worker_pool.h) or lending it (pool_loan.h).
#pragma once

#include <cstdint>
#include <memory>

#include "parallel/worker_pool.h"

namespace world3d {

class KeptPool {
 public:
  // The pool of AThreads threads; null for one thread, or when the threads
  // cannot be had (the caller then does the work alone, with the same
  // results).
  WorkerPool* For(int32_t AThreads);

 private:
  std::unique_ptr<WorkerPool> pool_;
};

}  // namespace world3d
