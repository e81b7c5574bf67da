// The faces one polygon of a mesh file becomes. The renderer draws a flat
// face of any corner count as one polygon and a smooth face as the fan of
// triangles from its first corner, so a convex polygon can stay whole and a
// concave one has to be cut into triangles first:
// - a quad stays whole when convex and is cut along the diagonal from its
//   reflex corner when not;
// - a polygon of five or more corners stays whole when it is convex in the
//   plane of its Newell normal (corners on a straight line and repeated
//   corners allowed), starting at a corner whose first triangle gives the
//   face's normal; otherwise it is cut into triangles by ear clipping in
//   that plane. Corners that do not lie in one plane are projected onto it.
//
// Input that has no proper cut, a polygon that crosses itself or has no
// area, ends in the fan from a corner (the defined fallback) after at most
// a bounded amount of work; it never fails. Pieces without an area may be
// among the faces: the caller leaves those out, as for any face.
//
// Not here: triangles (kept as they are by the caller) or which pieces have
// an area (HasNormal).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/load_checks/placed_point.h"

namespace world3d {

// True when FaceNormal can form the normal of a face starting with these
// three corners: the same cross product, and the same test UnitVector makes.
bool HasNormal(const PlacedPoint& p0, const PlacedPoint& p1, const PlacedPoint& p2);

// Splits polygons one at a time; its working lists are kept from one
// polygon to the next.
class PolygonSplitter {
 public:
  // The faces of the polygon ACorners (at least four numbers of APlaced
  // points, each in range), as corner numbers taken from ACorners. Faces()
  // holds them one after the other, FaceSizes() the count of each.
  void Split(const std::vector<PlacedPoint>& APlaced, std::span<const uint32_t> ACorners);
  const std::vector<uint32_t>& Faces() const { return faces_; }
  const std::vector<uint32_t>& FaceSizes() const { return sizes_; }

 private:
  struct Point2 {
    long double U, V;
  };

  void SplitQuad(const std::vector<PlacedPoint>& placed, std::span<const uint32_t> c);
  // False when the corners span no plane (a zero Newell normal).
  bool Project(const std::vector<PlacedPoint>& placed, std::span<const uint32_t> c);
  bool IsConvex() const;
  // The first corner from which the whole polygon can be listed so that
  // FaceNormal finds a normal facing as the Newell normal does; -1 if none.
  int64_t WholeStart(const std::vector<PlacedPoint>& placed, std::span<const uint32_t> c) const;
  void ClipEars(std::span<const uint32_t> c);
  bool IsEar(uint32_t a, uint32_t b, uint32_t c);
  void FanFrom(uint32_t first, std::span<const uint32_t> c);
  void StartRing(uint32_t n);
  void Remove(uint32_t corner);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);

  std::vector<uint32_t> faces_;
  std::vector<uint32_t> sizes_;
  long double normal_[3] = {0, 0, 0};  // the Newell normal, largest component of size 1
  std::vector<Point2> points_;         // the corners in the plane of the normal
  std::vector<uint32_t> next_, prev_;  // the corners not yet clipped, as a ring
  uint64_t tests_ = 0;                 // corners tested against ears so far
};

}  // namespace world3d
