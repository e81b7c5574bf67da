// OutputBuffers: the memory behind MeshRenderer.render's arrays, taken back
// when numpy lets an array go and handed out again to a later render of the
// same size. Fresh memory costs 2-5 ms a MB on first touch here, and a
// stack of 64 views at 640 x 480 with every output is 393 MB: reusing what
// the caller dropped saves that each call. An array still held is never
// handed out (its buffer only comes back when numpy frees it).
//
// Plain C++, safe from any thread (numpy may free an array on any thread).
// It does not know numpy: the binding wraps each buffer in a capsule that
// gives it back.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

namespace world3d::python {

class OutputBuffers {
 public:
  // Keeps at most AMaxKeptBytes of buffers nobody holds.
  explicit OutputBuffers(std::size_t AMaxKeptBytes) : maxKept_(AMaxKeptBytes) {}

  // A buffer of ABytes (uninitialised): a kept one of exactly that size, or
  // a new one.
  std::unique_ptr<std::byte[]> Take(std::size_t ABytes);
  // Keeps ABuffer of ABytes for a later Take, or frees it when that would
  // keep more than the limit.
  void Give(std::unique_ptr<std::byte[]> ABuffer, std::size_t ABytes);
  std::size_t KeptBytes() const;
  // Frees every kept buffer.
  void Release();

 private:
  mutable std::mutex lock_;
  std::multimap<std::size_t, std::unique_ptr<std::byte[]>> kept_;
  std::size_t keptBytes_ = 0;
  const std::size_t maxKept_;
};

}  // namespace world3d::python
