// The size of the chunks Render's per-face work is cut into on several
// threads. Any size gives the same frame; this one balances the threads'
// shares against the cost of joining many chunks. Internal to the renderer.
#pragma once

#include <algorithm>
#include <cstddef>

#include "world3d/world.h"

namespace world3d::face_chunks {

// About this many chunks per thread, so a thread slowed by others on the
// machine leaves its remaining chunks to the rest.
inline constexpr std::size_t kChunksPerThread = 8;
// Chunks smaller than this cost more to hand out and join than they save.
inline constexpr std::size_t kLeastFaces = 64;
inline constexpr std::size_t kMostFaces = 4096;

// Below this many faces in the models the per-face work of a frame takes
// less than the hand-out and join of chunks (a few hundred microseconds at
// the most): it stays on the calling thread unless FacesPerChunk is set.
inline constexpr std::size_t kLeastPooledFaces = 4096;

// Whether a frame of `faces` faces in all runs its per-face work in chunks.
inline bool Pooled(const T3DWorld& world, std::size_t faces) {
  return world.FacesPerChunk > 0 || faces >= kLeastPooledFaces;
}

// Faces per chunk for `count` faces: the world's FacesPerChunk when set.
inline std::size_t Size(const T3DWorld& world, std::size_t count) {
  if (world.FacesPerChunk > 0) return std::size_t(world.FacesPerChunk);
  const std::size_t threads = std::size_t(std::max(world.Threads, 1));
  return std::clamp(count / (threads * kChunksPerThread), kLeastFaces, kMostFaces);
}

}  // namespace world3d::face_chunks
