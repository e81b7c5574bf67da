/*
 * Rebuilds the held pool only for a different count above one; a failed build is retried next
 * call.
 */
#include "parallel/kept_pool.h"

#include <exception>

namespace world3d {

WorkerPool* KeptPool::For(int32_t AThreads) {
  if (AThreads <= 1) return nullptr;
  if (!pool_ || pool_->Threads() != AThreads) {
    pool_.reset();
    try {
      pool_ = std::make_unique<WorkerPool>(AThreads);
    } catch (const std::exception&) {
      pool_.reset();
    }
  }
  return pool_.get();
}

}  // namespace world3d
