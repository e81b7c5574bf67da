// The renderer's limits for geometry far outside the frame, and the rule of
// which rows a triangle covers, each named once with its reason. Vertices at
// or behind the camera plane project to screen positions of any size (up to
// infinity); these limits keep such positions from costing time without
// bound or from reaching an integer conversion they do not fit. Internal to
// the renderer.
#pragma once

namespace world3d::limits {

// Triangles (Gouraud and Phong walk). An edge whose upper corner lies at
// most this many rows above the frame is stepped row by row, x += dx, down
// to row 0, which reproduces the accumulated positions bit for bit; an edge
// starting farther up is moved to the frame's first row in closed form from
// its upper corner (long double), so a corner 10^30 rows away costs no more
// than one at the border. 65536 rows cover every corner within the
// 65536-pixel band around a frame and bound the stepping to a few hundred
// microseconds per edge.
inline constexpr long double kSteppedRowsAbove = 65536.0L;

// Flat faces (the canvas polygon). Corners farther than this from the origin
// of the drawing target are clipped to the square of this half-size before
// they are rounded to integer points, so every point fits an int32 with room
// to spare and the polygon's edge arithmetic (128-bit) cannot overflow. Any
// frame lies far inside it (2^30 = 1073741824 pixels); within it the points
// are exactly the rounded corners.
inline constexpr long double kPolygonGuardBand = 1073741824.0L;

// Wireframe edges. An edge with an end point farther than this from the
// origin of the drawing target (after enlargement) is skipped whole: its
// position comes from a vertex at or behind the camera plane and means
// nothing, and within this band the 16.16 fixed-point walk of the line stays
// exact in 64 bits.
inline constexpr long double kEdgeEndPointBand = 65536.0L;

// Row ownership of the triangle walk. A triangle with corners A, B, C sorted
// by Y covers the rows Round(A.Y) .. Round(B.Y) - 1 with its upper part (the
// edges A-C and A-B) and Round(B.Y) .. Round(C.Y) - 1 with its lower part
// (A-C and B-C), Round going to the nearest integer, halves to even: a row
// belongs to the part whose rounded corner rows enclose it, so two triangles
// sharing an edge share no row of it and leave no gap. In each row the
// columns Round(xl) .. Round(xr) - 1 are written. The edge positions are
// accumulated from the upper corner's exact X at the edge's first row: no
// adjustment to pixel centres. A band of rows drawn on its own visits the
// same rows with the same accumulated positions (the walk runs from the
// triangle's top row, drawing only inside the band).

}  // namespace world3d::limits
