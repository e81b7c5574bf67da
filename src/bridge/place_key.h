// What makes two vertices of a mesh one vertex of its model: the same
// place, bit for bit once -0 is taken as +0, and the same colour. The key,
// its hash and the size of an open addressing table of keys, shared by the
// loader's one-thread and pooled builds.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/import/imported_mesh.h"
#include "world3d/vector.h"

namespace world3d {

struct PlaceKey {
  uint64_t X, Y, Z;
  int32_t Color;
  bool operator==(const PlaceKey&) const = default;
};

// The key of mesh vertex `vertex` at its placed position.
inline PlaceKey PlaceKeyOf(const ImportedMesh& mesh, const std::vector<TVector>& placed,
                           std::size_t vertex) {
  const auto bits = [](double value) { return std::bit_cast<uint64_t>(value + 0.0); };
  const TVector& p = placed[vertex];
  return {bits(p.X), bits(p.Y), bits(p.Z),
          mesh.VertexColors.empty() ? 0 : mesh.VertexColors[vertex]};
}

// Mixed with odd constants so that coordinates differing only in low bits
// still spread over the table, whose slot is the low bits.
inline std::size_t PlaceHash(const PlaceKey& k) {
  uint64_t h = k.X * 0x9E3779B97F4A7C15u;
  h = (h ^ (h >> 29) ^ k.Y) * 0xBF58476D1CE4E5B9u;
  h = (h ^ (h >> 32) ^ k.Z) * 0x94D049BB133111EBu;
  return std::size_t(h ^ (h >> 31) ^ uint32_t(k.Color));
}

// Slots (a power of two) for `keys` keys at most half full, so a linear
// probe always ends at an empty slot.
inline std::size_t PlaceTableSlots(std::size_t keys) {
  std::size_t slots = 16;
  while (slots < 2 * keys) slots *= 2;
  return slots;
}

}  // namespace world3d
