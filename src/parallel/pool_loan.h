// A pool lent to the one-shot steps run on this thread while the loan
// lasts, so that a context that already holds threads (a loader, a scene)
// lends them instead of a step starting threads of its own for one call:
// TTriangleMesh::Make builds on a lent pool of the thread count it is
// asked for. Loans nest; the innermost one counts. What a step computes
// does not depend on the pool it runs on.
//
// Not here: the pool itself (worker_pool.h).
#pragma once

#include <cstdint>

namespace world3d {

class WorkerPool;

class PoolLoan {
 public:
  // APool may be null: nothing is lent while this loan lasts.
  explicit PoolLoan(WorkerPool* APool);
  ~PoolLoan();
  PoolLoan(const PoolLoan&) = delete;
  PoolLoan& operator=(const PoolLoan&) = delete;

 private:
  WorkerPool* before_;
};

// The pool lent on this thread if it has AThreads threads, else null.
WorkerPool* LentPool(int32_t AThreads);

}  // namespace world3d
