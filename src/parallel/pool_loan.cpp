/*
 * Keeps the current loan in a thread-local pointer; each loan saves the one before it, so loans
 * must end in reverse order.
 */
#include "parallel/pool_loan.h"

#include "parallel/worker_pool.h"

namespace world3d {

namespace {
thread_local WorkerPool* tLent = nullptr;
}  // namespace

PoolLoan::PoolLoan(WorkerPool* APool) : before_(tLent) { tLent = APool; }
PoolLoan::~PoolLoan() { tLent = before_; }

WorkerPool* LentPool(int32_t AThreads) {
  return tLent != nullptr && tLent->Threads() == AThreads ? tLent : nullptr;
}

}  // namespace world3d
