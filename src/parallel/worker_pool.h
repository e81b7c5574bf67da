// WorkerPool: a fixed set of threads kept for the life of a world, so a
// frame starts no thread. Run hands one job to every thread (the calling
// thread works too, as worker 0) and returns when all have finished it.
//
// Why the standard library's threads: the job is one parallel loop over a
// few hundred bands per frame, which needs no task graph or work stealing; a
// mutex, two condition variables and an atomic band counter do it in a page,
// with no dependency, and ThreadSanitizer understands every synchronisation
// in it (OpenMP's libgomp is not instrumented and gives false reports).
// Internal to the renderer; nothing of it is visible to library callers.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace world3d {

class WorkerPool {
 public:
  // `threads` workers in all, the calling thread included (at least 1).
  // Throws (std::system_error, std::bad_alloc) when a thread cannot be had.
  explicit WorkerPool(int32_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int32_t Threads() const { return int32_t(threads_.size()) + 1; }

  // Runs job(worker) once on every worker, 0 .. Threads() - 1, and returns
  // when all have returned. An exception thrown by a job is caught on its
  // thread; the first one caught is thrown again here, after all are done.
  void Run(const std::function<void(int32_t worker)>& job);

 private:
  void Serve(int32_t worker);
  void Stop();

  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable finished_;
  const std::function<void(int32_t)>* job_ = nullptr;
  uint64_t round_ = 0;     // counts the jobs handed out
  int32_t running_ = 0;    // workers still on the current job
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> threads_;
};

}  // namespace world3d
