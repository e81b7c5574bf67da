// The edge list of a model from its faces: the plain scan and the hashed
// look-up (see edge_list.h).
#include "exact/geometry/edge_list.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "parallel/chunked_run.h"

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
  const auto forEachChunk = [&](auto&& work) { RunInChunks(pool, faces.size(), kFacesPerChunk, work); };

  // Each chunk's first corner, and the range of the indices named.
  struct ChunkStart {
    std::size_t corners = 0;
    int32_t low = 0, high = -1;
  };
  std::vector<ChunkStart> start(chunks + 1);
  forEachChunk([&](std::size_t begin, std::size_t end, std::size_t chunk) {
    ChunkStart& here = start[chunk + 1];
    for (std::size_t f = begin; f < end; ++f) {
      for (int32_t index : faces[f].Vertices) {
        here.low = here.corners == 0 || index < here.low ? index : here.low;
        here.high = here.corners == 0 || index > here.high ? index : here.high;
        ++here.corners;
      }
    }
  });
  int32_t low = 0, high = -1;
  for (std::size_t c = 0; c < chunks; ++c) {
    const ChunkStart& here = start[c + 1];
    if (here.corners > 0) {
      low = std::min(low, here.low);
      high = std::max(high, here.high);
    }
    start[c + 1].corners += start[c].corners;
  }
  const std::size_t corners = start[chunks].corners;
  // Negative indices, or so few corners over so many indices that the
  // per-vertex lists would be mostly empty: the hashed form does it.
  const std::size_t vertices = std::size_t(int64_t(high) + 1);
  if (low < 0 || corners >= (std::size_t(1) << 31) || vertices > 4 * corners + 1024) {
    TEdgeArray edges;
    AppendFaceEdges(faces, edges);
    return edges;
  }
  const auto forEachCorner = [&](std::size_t begin, std::size_t end, std::size_t chunk, auto&& visit) {
    std::size_t corner = start[chunk].corners;
    for (std::size_t f = begin; f < end; ++f) {
      const std::vector<int32_t>& v = faces[f].Vertices;
      const std::size_t n = v.size();
      for (std::size_t j = 0; j < n; ++j, ++corner) visit(corner, v[j], v[j + 1 < n ? j + 1 : 0]);
    }
  };

  // Every corner listed under the smaller index of its pair, as
  // (larger index << 32) | (corner << 1) | direction, direction 1 where a
  // is the larger. Filled through atomic cursors, in no particular order.
  std::unique_ptr<std::atomic<uint32_t>[]> cursor(new std::atomic<uint32_t>[vertices + 1]);
  for (std::size_t v = 0; v <= vertices; ++v) cursor[v].store(0, std::memory_order_relaxed);
  forEachChunk([&](std::size_t begin, std::size_t end, std::size_t chunk) {
    forEachCorner(begin, end, chunk, [&](std::size_t, int32_t a, int32_t b) {
      cursor[std::size_t(std::min(a, b)) + 1].fetch_add(1, std::memory_order_relaxed);
    });
  });
  std::vector<uint32_t> first(vertices + 1);  // each vertex's first entry
  for (std::size_t v = 0; v < vertices; ++v) {
    first[v + 1] = first[v] + cursor[v + 1].load(std::memory_order_relaxed);
    cursor[v].store(first[v], std::memory_order_relaxed);
  }
  std::unique_ptr<uint64_t[]> entries(new uint64_t[corners]);
  forEachChunk([&](std::size_t begin, std::size_t end, std::size_t chunk) {
    forEachCorner(begin, end, chunk, [&](std::size_t corner, int32_t a, int32_t b) {
      const uint32_t at = cursor[std::size_t(std::min(a, b))].fetch_add(1, std::memory_order_relaxed);
      entries[at] = uint64_t(uint32_t(std::max(a, b))) << 32 | uint64_t(corner) << 1 | uint64_t(a > b);
    });
  });

  // Per vertex, in corner order within each pair: the pair's first corner is
  // listed, later ones in the same direction too, (a, a) only the first.
  std::unique_ptr<uint8_t[]> listed(new uint8_t[corners]);
  RunInChunks(pool, vertices, kFacesPerChunk, [&](std::size_t begin, std::size_t end, std::size_t) {
    for (std::size_t v = begin; v < end; ++v) {
      uint64_t* const from = entries.get() + first[v];
      uint64_t* const to = entries.get() + first[v + 1];
      std::sort(from, to);
      for (uint64_t* pair = from; pair != to;) {
        const uint64_t larger = *pair >> 32;
        const uint64_t direction = *pair & 1;
        for (uint64_t* same = pair; same != to && *same >> 32 == larger; ++same) {
          const std::size_t corner = std::size_t(uint32_t(*same) >> 1);
          listed[corner] = larger == v ? same == pair : (*same & 1) == direction;
        }
        while (pair != to && *pair >> 32 == larger) ++pair;
      }
    }
  });

  // The listed pairs counted per chunk, then written at the chunk's place.
  std::vector<std::size_t> firstEdge(chunks + 1, 0);
  forEachChunk([&](std::size_t, std::size_t, std::size_t chunk) {
    std::size_t count = 0;
    for (std::size_t c = start[chunk].corners; c < start[chunk + 1].corners; ++c) count += listed[c];
    firstEdge[chunk + 1] = count;
  });
  for (std::size_t c = 0; c < chunks; ++c) firstEdge[c + 1] += firstEdge[c];
  TEdgeArray edges(firstEdge[chunks]);
  forEachChunk([&](std::size_t begin, std::size_t end, std::size_t chunk) {
    std::size_t next = firstEdge[chunk];
    forEachCorner(begin, end, chunk, [&](std::size_t corner, int32_t a, int32_t b) {
      if (listed[corner]) edges[next++] = {a, b};
    });
  });
  return edges;
}

}  // namespace world3d::edge_list
