// Corners joined by place on a pool of threads (see pooled_joining.h).
#include "bridge/pooled_joining.h"

#include <atomic>
#include <cstddef>
#include <memory>

#include "parallel/chunked_run.h"
#include "bridge/place_key.h"

namespace world3d {
namespace {

// Step 3 cuts the corners twice with this size and finds a chunk's start by its chunk number, so
// both passes have to use the same value.
constexpr std::size_t kChunk = 65536;
// Above every corner number, since there are fewer than 2^32 - 1 corners, so the first corner to
// reach a class lowers it.
constexpr uint32_t kUnused = ~uint32_t{0};

template <class T>
std::unique_ptr<std::atomic<T>[]> FilledAtomics(std::size_t count, T value, WorkerPool& pool) {
  std::unique_ptr<std::atomic<T>[]> array(new std::atomic<T>[count]);
  RunInChunks(pool, count, kChunk, [&](std::size_t begin, std::size_t end, std::size_t) {
    for (std::size_t i = begin; i < end; ++i) array[i].store(value, std::memory_order_relaxed);
  });
  return array;
}

}  // namespace

JoinedCorners JoinCorners(const ImportedMesh& mesh, const std::vector<TVector>& placed,
                          const std::vector<uint32_t>& corners, WorkerPool& pool) {

  // 1. The class of every mesh vertex: the vertex that claimed its
  // place's slot. A slot holds the number of that vertex (-1: free).
  std::unique_ptr<uint32_t[]> classOf(new uint32_t[placed.size()]);
  {
    const std::size_t slots = PlaceTableSlots(placed.size());
    // The slot count is a power of two, so the mask takes a hash modulo the table: 100 vertices
    // get 256 slots and mask 255.
    const std::size_t mask = slots - 1;
    const auto claimer = FilledAtomics<int32_t>(slots, -1, pool);
    RunInChunks(pool, placed.size(), kChunk, [&](std::size_t begin, std::size_t end, std::size_t) {
      for (std::size_t v = begin; v < end; ++v) {
        const PlaceKey key = PlaceKeyOf(mesh, placed, v);
        std::size_t slot = PlaceHash(key) & mask;
        for (;;) {
          int32_t held = claimer[slot].load(std::memory_order_relaxed);
          // A failed exchange puts the winner's number into held, which the comparison below then
          // uses as an index. The strong form matters: a spurious failure would leave held at -1.
          if (held < 0 && claimer[slot].compare_exchange_strong(held, int32_t(v),
                                                                std::memory_order_relaxed)) {
            break;
          }
          // held is now the claiming vertex, this one or another.
          if (PlaceKeyOf(mesh, placed, std::size_t(held)) == key) break;
          slot = (slot + 1) & mask;
        }
        // Only the slot for now; the next pass replaces it with the vertex that claimed it.
        classOf[v] = uint32_t(slot);
      }
    });
    RunInChunks(pool, placed.size(), kChunk, [&](std::size_t begin, std::size_t end, std::size_t) {
      for (std::size_t v = begin; v < end; ++v) {
        classOf[v] = uint32_t(claimer[classOf[v]].load(std::memory_order_relaxed));
      }
    });
  }

  // 2. The first corner using each class.
  const auto firstUse = FilledAtomics<uint32_t>(placed.size(), kUnused, pool);
  RunInChunks(pool, corners.size(), kChunk, [&](std::size_t begin, std::size_t end, std::size_t) {
    for (std::size_t c = begin; c < end; ++c) {
      std::atomic<uint32_t>& first = firstUse[classOf[corners[c]]];
      uint32_t seen = first.load(std::memory_order_relaxed);
      // A failed exchange reloads seen, so the loop ends once a smaller corner is stored. If
      // corners 7 and 3 race for a class, 3 stays whichever comes first.
      while (uint32_t(c) < seen &&
             !first.compare_exchange_weak(seen, uint32_t(c), std::memory_order_relaxed)) {
      }
    }
  });
  // True for exactly one corner of each class in use, and only once the pass above has finished.
  const auto opens = [&](std::size_t c) {
    return firstUse[classOf[corners[c]]].load(std::memory_order_relaxed) == uint32_t(c);
  };

  // 3. Model vertices in first-use order.
  const std::size_t chunks = ChunksOf(corners.size(), kChunk);
  std::vector<std::size_t> firstNumber(chunks + 1, 0);
  RunInChunks(pool, corners.size(), kChunk, [&](std::size_t begin, std::size_t end, std::size_t chunk) {
    std::size_t count = 0;
    for (std::size_t c = begin; c < end; ++c) count += opens(c);
    // Stored one place on, so that the running sum gives each chunk's first number: counts 5, 3, 4
    // become 0, 5, 8, 12, the last being the total.
    firstNumber[chunk + 1] = count;
  });
  for (std::size_t c = 0; c < chunks; ++c) firstNumber[c + 1] += firstNumber[c];
  JoinedCorners joined;
  joined.Source.resize(firstNumber[chunks]);
  // Written for every class some corner uses before it is read.
  std::unique_ptr<int32_t[]> numberOf(new int32_t[placed.size()]);
  RunInChunks(pool, corners.size(), kChunk, [&](std::size_t begin, std::size_t end, std::size_t chunk) {
    std::size_t next = firstNumber[chunk];
    for (std::size_t c = begin; c < end; ++c) {
      if (!opens(c)) continue;
      // Only the class's opening corner writes here, so no two threads write the same element.
      numberOf[classOf[corners[c]]] = int32_t(next);
      joined.Source[next++] = corners[c];
    }
  });

  // 4. Every corner's model vertex.
  joined.ModelVertex.resize(corners.size());
  // A pass of its own, because a corner's class may be opened in an earlier chunk that another
  // thread is still numbering.
  RunInChunks(pool, corners.size(), kChunk, [&](std::size_t begin, std::size_t end, std::size_t) {
    for (std::size_t c = begin; c < end; ++c) joined.ModelVertex[c] = numberOf[classOf[corners[c]]];
  });
  return joined;
}

}  // namespace world3d
