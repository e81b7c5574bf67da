// The edge list of a model from its faces: the plain scan and the hashed
// look-up (see edge_list.h).
#include "geometry/edge_list.h"

#include <cstddef>
#include <cstdint>
#include <vector>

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

}  // namespace world3d::edge_list
