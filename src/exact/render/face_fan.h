// A face cut into the fan of triangles Gouraud and Phong shading draw, and
// the last index of the drawing target each triangle is clipped to.
// Internal to the renderer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world3d/message.h"

namespace world3d::triangle_walk {

// Last column or row index of the drawing target: (size shl shift) - 1.
inline int32_t LastIndex(int32_t size, uint8_t shift) {
  const int64_t last = (int64_t(size) << shift) - 1;
  if (last > INT32_MAX || last < INT32_MIN) throw GuardFault("target size out of range");
  return int32_t(last);
}

// Cuts a face of `count` corners into the fan (0, 1, 2), (0, 2, 3), ... by
// position in its vertex list and hands each triangle to `draw`. Slots 0 and
// 1 are filled from corners 0 and 1 (as far as the face has them); each
// triangle then refills one slot, 2 and 1 in turn, so every corner is filled
// once and no position beyond the list is read. Fewer than three corners
// draw nothing.
template <class Triangle, class Fill, class Draw>
void ForEachFanTriangle(size_t count, Fill&& fill, Draw&& draw) {
  Triangle slots{};
  if (count >= 1) fill(slots[0], 0);
  if (count >= 2) fill(slots[1], 1);
  for (size_t j = 0; j + 3 <= count; ++j) {
    fill(slots[j % 2 == 0 ? 2 : 1], j + 2);
    draw(slots);
  }
}

}  // namespace world3d::triangle_walk
