// One wireframe edge as the frame's plan holds it, and its drawing restricted
// to a window of rows (wireframe.cpp): the anti-aliased line of DrawEdge.
// Internal to the renderer.
#pragma once

#include <cstdint>

#include "exact/render/target_rows.h"

namespace world3d::wireframe_edges {

// One call of DrawEdge: end points and target size in drawing-target pixels.
struct Edge {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t width = 0, height = 0;
  uint8_t red = 0, green = 0, blue = 0;
};

// Draws the pixels of the edge that lie in the rows of `rows`: a pen line
// for an axis-aligned edge, the blended two-pixel line otherwise.
void Draw(const TargetRows& rows, const Edge& edge);

}  // namespace world3d::wireframe_edges
