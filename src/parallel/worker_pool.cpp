// The worker pool: threads that sleep on a condition variable between jobs.
#include "parallel/worker_pool.h"

#include <utility>

namespace world3d {

WorkerPool::WorkerPool(int32_t threads) {
  // The calling thread is worker 0, so threads = 4 starts three helpers, numbered 1 to 3.
  const int32_t helpers = threads > 1 ? threads - 1 : 0;
  try {
    threads_.reserve(std::size_t(helpers));
    for (int32_t worker = 1; worker <= helpers; ++worker) {
      threads_.emplace_back([this, worker] { Serve(worker); });
    }
  } catch (...) {
    // A thread that cannot be started (no memory for its stack): the ones
    // started are stopped again before the failure goes on.
    Stop();
    throw;
  }
}

WorkerPool::~WorkerPool() { Stop(); }

void WorkerPool::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, so a helper that has just tested its wait condition cannot miss the
    // wake-up and leave join waiting for good.
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void WorkerPool::Run(const std::function<void(int32_t)>& job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = &job;
    running_ = int32_t(threads_.size());
    failure_ = nullptr;
    ++round_;
  }
  start_.notify_all();
  std::exception_ptr failure;
  try {
    job(0);
  } catch (...) {
    failure = std::current_exception();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // Waits even when job(0) threw: the helpers still reach the caller's function through job_,
  // which may be gone once Run returns.
  finished_.wait(lock, [this] { return running_ == 0; });
  job_ = nullptr;
  if (!failure) failure = std::exchange(failure_, nullptr);
  lock.unlock();
  if (failure) std::rethrow_exception(failure);
}

void WorkerPool::Serve(int32_t worker) {
  uint64_t seen = 0;
  for (;;) {
    const std::function<void(int32_t)>* job = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Comparing round numbers keeps a helper from running one job twice after a spurious
      // wake-up, and lets a helper that starts late still find the round it missed.
      start_.wait(lock, [&] { return stopping_ || round_ != seen; });
      if (stopping_) return;
      seen = round_;
      job = job_;
    }
    std::exception_ptr failure;
    // Runs with the mutex released, so the workers work at the same time.
    try {
      (*job)(worker);
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (failure && !failure_) failure_ = failure;
    if (--running_ == 0) finished_.notify_one();
  }
}

}  // namespace world3d
