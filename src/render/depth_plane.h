// DepthPlane: how near a face is at each sample of the drawing target, for
// the depth test. It holds the face's reciprocal depth 1/z (z the
// camera-space Z, along the viewing direction) as an affine function of the
// target position, which is exact in perspective: the point of a plane seen
// through target position (X, Y) lies at z * ((X / s - cx) / f,
// (Y / s - cy) / f, 1) (s the supersampling factor, f the focal length, cx
// and cy the frame centre), and with the plane N.P = d,
//   1/z = (Nx (X / s - cx) / f + Ny (Y / s - cy) / f + Nz) / d,
// affine in X and Y. The plane is set up from the face's camera-space
// corners, not from their projections, so it is right for corners anywhere,
// also behind the camera. Internal to the renderer.
//
// Numbers. Set-up in long double from the double corners, each coefficient
// rounded once to double. A sample (x, y) is the centre of the target pixel,
// (x + 1/2, y + 1/2) (where the scan converters and the polygon fill sample
// their coverage), and its reciprocal depth is
//   float(a * (x + 1/2) + (b * (y + 1/2) + c))
// in double, operation by operation in this order (x + 1/2 and y + 1/2 are
// exact), then rounded to float: a fixed function of the sample, the same
// whichever band, thread or instruction set computes it. A float keeps 24
// significant bits of 1/z at any distance: two surfaces dz apart at depth z
// are told apart down to about z / 10^7.
//
// Larger is nearer. 0 stands for nothing drawn; a sample whose value is not
// above 0 (the face's plane behind the camera there, or farther than the
// float range can tell from 0, about 10^45 units) is never written.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "world3d/vector.h"

namespace world3d {

// The projection that maps camera space to the drawing target.
struct DepthView {
  long double focalLength = 0.0L;
  long double centerX = 0.0L;
  long double centerY = 0.0L;
  long double factor = 1.0L;  // drawing-target pixels per output pixel along an axis
};

struct DepthPlane {
  // False when the face has no plane that does not pass through the eye
  // (seen exactly edge-on, or its corners in a line) or the coefficients are
  // not finite: then it writes no sample.
  bool valid = false;
  double a = 0.0;  // reciprocal depth per target column
  double b = 0.0;  // per target row
  double c = 0.0;

  // The part of every sample of row y that depends on the row.
  double RowTerm(int64_t y) const { return b * (double(y) + 0.5) + c; }
  // The reciprocal depth of sample (x, y), given RowTerm(y).
  float At(int64_t x, double rowTerm) const { return float(a * (double(x) + 0.5) + rowTerm); }
};

// What each drawn item of a face carries with the depth test: the face's
// plane (the triangle's, for a triangle of a fan) and the face's indices.
struct FaceDepth {
  DepthPlane plane;
  int32_t model = -1;
  int32_t face = -1;
};

// The plane of a face from its camera-space corners in winding order,
// corner(i) for i < count. The normal is the sum of the cross products of
// the fan (0, i, i + 1) (twice the polygon's area vector, exact for a
// triangle, the best-fitting direction for a polygon that is not quite
// flat), taken through the mean of the corners.
template <class Corner>
DepthPlane PlaneThrough(std::size_t count, Corner&& corner, const DepthView& view) {
  DepthPlane plane;
  if (count < 3) return plane;
  using Extended = long double;
  const TVector origin = corner(0);
  Extended nx = 0.0L, ny = 0.0L, nz = 0.0L;
  Extended mx = origin.X, my = origin.Y, mz = origin.Z;
  TVector next = corner(1);
  for (std::size_t i = 1; i + 1 < count; ++i) {
    const TVector at = next;
    next = corner(i + 1);
    const Extended ux = Extended(at.X) - origin.X;
    const Extended uy = Extended(at.Y) - origin.Y;
    const Extended uz = Extended(at.Z) - origin.Z;
    const Extended vx = Extended(next.X) - origin.X;
    const Extended vy = Extended(next.Y) - origin.Y;
    const Extended vz = Extended(next.Z) - origin.Z;
    nx += uy * vz - uz * vy;
    ny += uz * vx - ux * vz;
    nz += ux * vy - uy * vx;
    mx += at.X;
    my += at.Y;
    mz += at.Z;
  }
  mx += next.X;
  my += next.Y;
  mz += next.Z;
  const Extended d = (nx * mx + ny * my + nz * mz) / Extended(count);
  const Extended f = view.focalLength;
  if (d == 0.0L || f == 0.0L || view.factor == 0.0L) return plane;
  plane.a = double(nx / (d * f * view.factor));
  plane.b = double(ny / (d * f * view.factor));
  plane.c = double((nz - (nx * view.centerX + ny * view.centerY) / f) / d);
  plane.valid = std::isfinite(plane.a) && std::isfinite(plane.b) && std::isfinite(plane.c);
  return plane;
}

inline DepthPlane PlaneThrough(std::span<const TVector> corners, const DepthView& view) {
  return PlaneThrough(corners.size(), [&](std::size_t i) { return corners[i]; }, view);
}

}  // namespace world3d
