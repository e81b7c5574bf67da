// A triangle's depth from its own plane: the plane of its camera-space
// corners (the floats the vertex stage stored, before any snapping), and
// the depth weights that make the depth pass's sum
// (float(E0) k0 + float(E1) k1) + float(E2) k2 give that plane's 1/w on
// each sample's ray. It does not decide coverage (the snapped corners'
// integer edge functions do) nor the attributes' perspective weights.
//
// Why weights at the snapped corners: on the sample grid, 1/w of a plane
// seen through a pinhole is affine in the sample position, and the three
// snapped edge functions span the affine functions, so 1/w = sum E_i k_i
// with k_i = (the plane's 1/w at snapped corner i) / area. Inside the
// triangle every E_i >= 0 and every k_i > 0: the sum adds positive terms,
// so its float rounding stays a few units in the last place of the result
// (no cancellation, slivers included), where interpolating the corners'
// own 1/w would put the plane through the snapped corners instead.
//
// The plane, in double: n = (P1 - P0) x (P2 - P0), d = n . P0; on the ray
// of sample position (X, Y) (in samples, centres at +0.5) the point
// w (u, v, -1) with u = (X - cx) / fx, v = -(Y - cy) / fy meets it where
// 1/w = (gx (X - cx) + gy (Y - cy) - nz) / d, gx = nx / fx, gy = -(ny / fy).
// A weight is kept within [least 1/w / 2, greatest 1/w * 2] of the drawn
// corners (the least at least the least normal double), and a plane that
// gives no number (edge-on: d = 0) falls back on the corner's own 1/w:
// every weight is then positive or 0 (underflow) and at most the largest
// float, so a covered sample's 1/w is never negative nor NaN. The bound
// only acts where the plane's 1/w halves or doubles within a snapping step
// of a corner (a plane seen almost exactly edge-on), or at a clipped
// corner whose w the clipper's rounding wore to 0.
//
// The SIMD set-up (draw_setup.cpp) repeats these operations lane by lane
// in the same order: the same bits.
//
// Orthographic (FrameSetup::ortho): the rays are parallel, (u, v) as above
// at every depth, so the plane's camera-space Z, -depth, is affine on the
// sample grid: Z = (d - gx (X - cx) - gy (Y - cy)) / nz with the same
// terms. That Z is the depth key (larger is nearer); its weights are all
// negative or 0 inside the triangle, so the sum still adds terms of one
// sign. Only the plain set-up draws orthographic frames.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/mesh/mesh_raster.h"

namespace world3d::mesh {

// 1/w at sample position (X, Y) = (gx (X - cx) + gy (Y - cy) - nz) / d.
struct DepthPlane {
  double gx, gy, nz, d;
  float zLo, zHi;  // the corners' least and greatest camera-space Z (orthographic)
};

// The plane of camera-space corners (x[i], y[i], z[i]), original order.
inline DepthPlane PlaneOfCorners(const FrameSetup& s, const float x[3], const float y[3],
                                 const float z[3]) {
  const double ax = double(x[1]) - double(x[0]), ay = double(y[1]) - double(y[0]),
               az = double(z[1]) - double(z[0]);
  const double bx = double(x[2]) - double(x[0]), by = double(y[2]) - double(y[0]),
               bz = double(z[2]) - double(z[0]);
  const double nx = ay * bz - az * by;
  const double ny = az * bx - ax * bz;
  const double nz = ax * by - ay * bx;
  const double d = (nx * double(x[0]) + ny * double(y[0])) + nz * double(z[0]);
  return {nx / s.fx, -(ny / s.fy), nz, d, std::min({z[0], z[1], z[2]}),
          std::max({z[0], z[1], z[2]})};
}

// The plane's 1/w at fixed-point position (fx, fy) (kSubBits fraction
// bits, in samples): any double, NaN or infinite where d = 0.
inline double PlaneInvW(const FrameSetup& s, const DepthPlane& p, int64_t fx, int64_t fy) {
  const double X = double(fx) / kSub, Y = double(fy) / kSub;
  return (p.gx * (X - s.cx) + p.gy * (Y - s.cy) - p.nz) / p.d;
}

// The depth weight of a corner: the plane's 1/w there (or the corner's own
// 1/w, cornerInvW, where the plane gives no finite number), kept within
// [lo / 2, hi * 2] (lo, hi: the least and greatest 1/w of the drawn
// corners; the lower end at least the least normal double), over the
// triangle's area, at most the largest float.
inline float DepthWeight(double planeInvW, double cornerInvW, double lo, double hi, double area) {
  double f = std::fabs(planeInvW) <= std::numeric_limits<double>::max() ? planeInvW : cornerInvW;
  // A clipped piece's corner may carry a w worn to 0 or below by the
  // clipper's rounding: the least weight stays positive all the same.
  const double half = lo * 0.5;
  const double least = half > 0.0 ? half : std::numeric_limits<double>::min();
  const double greatest = hi * 2.0;
  f = f > greatest ? greatest : f;
  f = f < least ? least : f;
  const double k = f / area;
  const double most = double(std::numeric_limits<float>::max());
  return float(k > most ? most : k);
}

// Orthographic: the depth weight of a set-up corner at fixed-point (fx,
// fy), the plane's Z there over the area. Where the plane gives no number
// (seen edge-on: nz = 0) the corners' middle Z stands in; every Z is kept
// within the corners' range widened by that range on each side (the plane
// seen almost edge-on moves fast between snapped corners), and below 0,
// in front of the camera; the weight within the float range. Without a
// plane, the depth is 1.
inline float OrthoDepthWeight(const FrameSetup& s, const DepthPlane* p, int64_t fx, int64_t fy,
                              double area) {
  double z = -1.0;
  if (p) {
    const double X = double(fx) / kSub, Y = double(fy) / kSub;
    z = (p->d - p->gx * (X - s.cx) - p->gy * (Y - s.cy)) / p->nz;
    const double lo = double(p->zLo), hi = double(p->zHi), span = hi - lo;
    if (!(std::fabs(z) <= std::numeric_limits<double>::max())) z = 0.5 * (lo + hi);
    z = std::clamp(z, lo - span, hi + span);
    z = std::min(z, -std::numeric_limits<double>::min());
  }
  const double k = z / area;
  const double most = double(std::numeric_limits<float>::max());
  return float(k < -most ? -most : k);
}

}  // namespace world3d::mesh
