// The edge list of a model from its faces: the plain scan and the hashed
// look-up (see edge_list.h).
#include "geometry/edge_list.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/chunked_run.h"

namespace world3d::edge_list {
namespace {

// True when the list holds the edge (v1, v2). The scan covers the whole list
// in blocks without an early exit inside a block, which the compiler turns
// into vector compares.
bool ListsEdge(const TEdgeArray& edges, int32_t v1, int32_t v2) {
  constexpr std::size_t kBlock = 64;
  const std::size_t count = edges.size();
  std::size_t i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    int32_t hits = 0;
    for (std::size_t k = i; k < i + kBlock; ++k) {
      hits |= int32_t{((edges[k].V1 ^ v1) | (edges[k].V2 ^ v2)) == 0};
    }
    if (hits != 0) return true;
  }
  for (; i < count; ++i) {
    if (edges[i].V1 == v1 && edges[i].V2 == v2) return true;
  }
  return false;
}

// The directed pairs listed so far, for constant-time look-ups: an open
// addressing table of 64-bit keys (V1's 32-bit pattern high, V2's low, so
// negative indices have keys of their own), probed linearly. It never grows:
// it is sized once for every corner of the faces at most half full. A
// node-based std::unordered_set took five times as long on a sphere of a
// million faces, most of it in allocating nodes.
class DirectedPairs {
 public:
  explicit DirectedPairs(std::size_t most) {
    std::size_t capacity = 16;
    while (capacity < 2 * most) capacity *= 2;
    slots_.assign(capacity, kEmpty);
    mask_ = capacity - 1;
  }

  bool Contains(int32_t v1, int32_t v2) const {
    const uint64_t key = KeyOf(v1, v2);
    if (key == kEmpty) return holdsEmptyKey_;
    for (std::size_t i = SlotOf(key);; i = (i + 1) & mask_) {
      if (slots_[i] == key) return true;
      if (slots_[i] == kEmpty) return false;
    }
  }

  void Insert(int32_t v1, int32_t v2) {
    const uint64_t key = KeyOf(v1, v2);
    if (key == kEmpty) {
      holdsEmptyKey_ = true;
      return;
    }
    std::size_t i = SlotOf(key);
    while (slots_[i] != kEmpty && slots_[i] != key) i = (i + 1) & mask_;
    slots_[i] = key;
  }

 private:
  // The key of (-1, -1) marks a free slot; that pair is kept in a flag.
  static constexpr uint64_t kEmpty = ~uint64_t{0};

  static uint64_t KeyOf(int32_t v1, int32_t v2) {
    return uint64_t(uint32_t(v1)) << 32 | uint32_t(v2);
  }
  // Fibonacci hashing: the multiplication spreads neighbouring indices over
  // the whole table; the high bits are the best mixed.
  std::size_t SlotOf(uint64_t key) const {
    return std::size_t((key * 0x9E3779B97F4A7C15u) >> 32) & mask_;
  }

  std::vector<uint64_t> slots_;
  std::size_t mask_ = 0;
  bool holdsEmptyKey_ = false;
};

template <class Visit>
void ForEachFaceEdge(const TFaceArray& faces, Visit&& visit) {
  for (const TFace& face : faces) {
    const std::size_t n = face.Vertices.size();
    for (std::size_t j = 0; j < n; ++j) visit(face.Vertices[j], face.Vertices[j + 1 < n ? j + 1 : 0]);
  }
}

// Faces per chunk of the pooled form: enough work to outweigh taking a
// chunk, small enough to share a few thousand faces among the threads.
constexpr std::size_t kFacesPerChunk = 8192;

// For every unordered pair {a, b} met, the first corner that names it: an
// open addressing table filled by all threads at once. A slot's key is
// claimed once by compare-and-swap and never changes; its value only falls
// (an atomic minimum), so the table ends the same whatever the threads'
// interleaving. Values are (corner number << 1) | direction, direction 1
// when the corner's a is the larger index: the minimum is then the first
// corner's, with its direction.
class FirstCorners {
 public:
  explicit FirstCorners(std::size_t most, WorkerPool& pool) {
    std::size_t capacity = 16;
    while (capacity < 2 * most) capacity *= 2;
    mask_ = capacity - 1;
    keys_.reset(new std::atomic<uint64_t>[capacity]);
    firsts_.reset(new std::atomic<uint64_t>[capacity]);
    // Filled by the pool, so the pages are first touched on every thread.
    RunInChunks(pool, capacity, std::size_t(1) << 16, [&](std::size_t begin, std::size_t end, std::size_t) {
      for (std::size_t i = begin; i < end; ++i) {
        keys_[i].store(kEmpty, std::memory_order_relaxed);
        firsts_[i].store(kNone, std::memory_order_relaxed);
      }
    });
  }

  // Records that `value` names {a, b}; returns the pair's slot.
  std::size_t Note(int32_t a, int32_t b, uint64_t value) {
    const uint64_t key = KeyOf(a, b);
    const std::size_t slot = key == kEmpty ? kEmptyKeySlot : Claim(key);
    std::atomic<uint64_t>& first = slot == kEmptyKeySlot ? emptyKeyFirst_ : firsts_[slot];
    uint64_t seen = first.load(std::memory_order_relaxed);
    while (value < seen && !first.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
    return slot;
  }

  // The smallest value noted for the pair in `slot` (all noting done).
  uint64_t First(std::size_t slot) const {
    return (slot == kEmptyKeySlot ? emptyKeyFirst_ : firsts_[slot]).load(std::memory_order_relaxed);
  }

 private:
  // The key of (-1, -1) marks a free slot; that pair keeps its value apart.
  static constexpr uint64_t kEmpty = ~uint64_t{0};
  static constexpr uint64_t kNone = ~uint64_t{0};
  static constexpr std::size_t kEmptyKeySlot = ~std::size_t{0};

  // The smaller index (as int32_t) high, the larger low.
  static uint64_t KeyOf(int32_t a, int32_t b) {
    const int32_t low = a < b ? a : b;
    const int32_t high = a < b ? b : a;
    return uint64_t(uint32_t(low)) << 32 | uint32_t(high);
  }

  // The slot holding `key`, claimed when the key is new.
  std::size_t Claim(uint64_t key) {
    for (std::size_t i = std::size_t((key * 0x9E3779B97F4A7C15u) >> 32) & mask_;; i = (i + 1) & mask_) {
      uint64_t held = keys_[i].load(std::memory_order_relaxed);
      if (held == kEmpty &&
          keys_[i].compare_exchange_strong(held, key, std::memory_order_relaxed)) {
        return i;
      }
      if (held == key) return i;
    }
  }

  std::unique_ptr<std::atomic<uint64_t>[]> keys_;
  std::unique_ptr<std::atomic<uint64_t>[]> firsts_;
  std::atomic<uint64_t> emptyKeyFirst_{kNone};
  std::size_t mask_ = 0;
};

}  // namespace

void AppendFaceEdgesPlain(const TFaceArray& faces, TEdgeArray& edges) {
  ForEachFaceEdge(faces, [&](int32_t a, int32_t b) {
    if (!ListsEdge(edges, b, a)) edges.push_back({a, b});
  });
}

void AppendFaceEdges(const TFaceArray& faces, TEdgeArray& edges) {
  std::size_t corners = 0;
  for (const TFace& face : faces) corners += face.Vertices.size();
  DirectedPairs listed(edges.size() + corners);
  for (const TEdge& edge : edges) listed.Insert(edge.V1, edge.V2);
  ForEachFaceEdge(faces, [&](int32_t a, int32_t b) {
    if (listed.Contains(b, a)) return;
    edges.push_back({a, b});
    listed.Insert(a, b);
  });
}


TEdgeArray FaceEdgesOnPool(const TFaceArray& faces, WorkerPool& pool) {
  const std::size_t chunks = ChunksOf(faces.size(), kFacesPerChunk);
  // The number of each chunk's first corner.
  std::vector<std::size_t> firstCorner(chunks + 1, 0);
  RunInChunks(pool, faces.size(), kFacesPerChunk, [&](std::size_t begin, std::size_t end, std::size_t chunk) {
    std::size_t corners = 0;
    for (std::size_t f = begin; f < end; ++f) corners += faces[f].Vertices.size();
    firstCorner[chunk + 1] = corners;
  });
  for (std::size_t c = 0; c < chunks; ++c) firstCorner[c + 1] += firstCorner[c];
  const std::size_t corners = firstCorner[chunks];

  FirstCorners table(corners, pool);
  std::vector<std::size_t> slotOf(corners);
  const auto forEachCorner = [&](std::size_t begin, std::size_t end, std::size_t chunk, auto&& visit) {
    std::size_t corner = firstCorner[chunk];
    for (std::size_t f = begin; f < end; ++f) {
      const std::vector<int32_t>& v = faces[f].Vertices;
      const std::size_t n = v.size();
      for (std::size_t j = 0; j < n; ++j, ++corner) visit(corner, v[j], v[j + 1 < n ? j + 1 : 0]);
    }
  };
  RunInChunks(pool, faces.size(), kFacesPerChunk, [&](std::size_t begin, std::size_t end, std::size_t chunk) {
    forEachCorner(begin, end, chunk, [&](std::size_t corner, int32_t a, int32_t b) {
      slotOf[corner] = table.Note(a, b, uint64_t(corner) << 1 | uint64_t(a > b));
    });
  });

  // Whether each corner's pair is appended, counted per chunk, then written
  // at the chunk's place in the list.
  const auto appended = [&](std::size_t corner, int32_t a, int32_t b) {
    const uint64_t first = table.First(slotOf[corner]);
    return a == b ? (first >> 1) == corner : (first & 1) == uint64_t(a > b);
  };
  std::vector<std::size_t> firstEdge(chunks + 1, 0);
  RunInChunks(pool, faces.size(), kFacesPerChunk, [&](std::size_t begin, std::size_t end, std::size_t chunk) {
    std::size_t count = 0;
    forEachCorner(begin, end, chunk, [&](std::size_t corner, int32_t a, int32_t b) {
      count += appended(corner, a, b);
    });
    firstEdge[chunk + 1] = count;
  });
  for (std::size_t c = 0; c < chunks; ++c) firstEdge[c + 1] += firstEdge[c];
  TEdgeArray edges(firstEdge[chunks]);
  RunInChunks(pool, faces.size(), kFacesPerChunk, [&](std::size_t begin, std::size_t end, std::size_t chunk) {
    std::size_t next = firstEdge[chunk];
    forEachCorner(begin, end, chunk, [&](std::size_t corner, int32_t a, int32_t b) {
      if (appended(corner, a, b)) edges[next++] = {a, b};
    });
  });
  return edges;
}

}  // namespace world3d::edge_list
