// Buffers kept between renders (output_buffers.h).
#include "output_buffers.h"

namespace world3d::python {

// Recycles raw buffers through a multimap keyed by exact byte size, with one mutex guarding the
// map and its running total. Take removes an entry, Give adds one, so a buffer has one owner at a
// time.
std::unique_ptr<std::byte[]> OutputBuffers::Take(std::size_t ABytes) {
  {
    const std::lock_guard<std::mutex> lock(lock_);
    const auto found = kept_.find(ABytes);
    if (found != kept_.end()) {
      std::unique_ptr<std::byte[]> buffer = std::move(found->second);
      kept_.erase(found);
      keptBytes_ -= ABytes;
      return buffer;
    }
  }
  // Default-initialised: the pages are first touched by the renderer.
  return std::unique_ptr<std::byte[]>(new std::byte[ABytes]);
}

void OutputBuffers::Give(std::unique_ptr<std::byte[]> ABuffer, std::size_t ABytes) {
  const std::lock_guard<std::mutex> lock(lock_);
  // keptBytes_ never exceeds maxKept_, so this subtraction cannot wrap, whereas adding ABytes to
  // the total could.
  if (!ABuffer || ABytes > maxKept_ - keptBytes_) return;  // freed on return
  kept_.emplace(ABytes, std::move(ABuffer));
  keptBytes_ += ABytes;
}

void OutputBuffers::Release() {
  std::multimap<std::size_t, std::unique_ptr<std::byte[]>> freed;
  {
    const std::lock_guard<std::mutex> lock(lock_);
    // Swapped out so the memory is freed after the lock is dropped.
    freed.swap(kept_);
    keptBytes_ = 0;
  }
}

std::size_t OutputBuffers::KeptBytes() const {
  const std::lock_guard<std::mutex> lock(lock_);
  return keptBytes_;
}

}  // namespace world3d::python
