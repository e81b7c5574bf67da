// Meshes and cameras for the mesh renderer's tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <memory>
#include <vector>

#include "world3d/mesh_renderer.h"
#include "world3d/triangle_mesh.h"

namespace world3d::mesh_test {

// Turns every triangle of a mesh that is convex around `inside` to face
// away from it (front outward).
inline void WindOutward(TTriangleMeshData& d, TPoint3f inside = {}) {
  // Testing t + 2 rather than subtracting from the unsigned size keeps an empty index list from
  // wrapping round, and skips an incomplete last triple.
  for (std::size_t t = 0; t + 2 < d.Indices.size(); t += 3) {
    const TPoint3f& a = d.Positions[d.Indices[t]];
    const TPoint3f& b = d.Positions[d.Indices[t + 1]];
    const TPoint3f& c = d.Positions[d.Indices[t + 2]];
    const double ux = b.X - a.X, uy = b.Y - a.Y, uz = b.Z - a.Z;
    const double vx = c.X - a.X, vy = c.Y - a.Y, vz = c.Z - a.Z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double cx = (a.X + b.X + c.X) / 3 - inside.X, cy = (a.Y + b.Y + c.Y) / 3 - inside.Y,
                 cz = (a.Z + b.Z + c.Z) / 3 - inside.Z;
    // The edge cross product is the front normal. A negative dot product with the direction from
    // `inside` to the centroid means the triangle faces inward, and swapping two corners reverses
    // it. A product of zero, as for a triangle without area, leaves the order alone.
    if (nx * cx + ny * cy + nz * cz < 0) std::swap(d.Indices[t + 1], d.Indices[t + 2]);
  }
}

// A UV sphere of `segments` x `stacks` (poles shared): segments * (2 stacks - 2) triangles.
inline TTriangleMeshData UvSphere(int32_t segments, int32_t stacks, float radius = 1.0f) {
  // Vertex 0 is the north pole, then come stacks - 1 rings of `segments` vertices, then the south
  // pole. With 4 segments and 3 stacks that is 1 + 2 * 4 + 1 = 10 vertices, south being 9.
  // `stacks` must be at least 2, since both caps need a ring.
  TTriangleMeshData d;
  const double pi = 3.14159265358979323846;
  d.Positions.push_back({0, radius, 0});
  for (int32_t i = 1; i < stacks; ++i) {
    const double theta = pi * i / stacks;
    for (int32_t j = 0; j < segments; ++j) {
      const double phi = 2 * pi * j / segments;
      d.Positions.push_back({float(radius * std::sin(theta) * std::cos(phi)),
                             float(radius * std::cos(theta)),
                             float(radius * std::sin(theta) * std::sin(phi))});
    }
  }
  d.Positions.push_back({0, -radius, 0});
  const uint32_t south = uint32_t(d.Positions.size() - 1);
  // Rings count from 1. The modulo joins the last column to the first without duplicate vertices:
  // with 4 segments, at(2, 4) is 5, the same as at(2, 0).
  auto at = [&](int32_t ring, int32_t j) { return uint32_t(1 + (ring - 1) * segments + (j % segments)); };
  for (int32_t j = 0; j < segments; ++j) {
    d.Indices.insert(d.Indices.end(), {0, at(1, j), at(1, j + 1)});
    d.Indices.insert(d.Indices.end(), {south, at(stacks - 1, j + 1), at(stacks - 1, j)});
  }
  // Two triangles fill each cell between neighbouring rings. With 2 stacks there is no such band,
  // and both caps meet at the single ring.
  for (int32_t i = 1; i + 1 < stacks; ++i) {
    for (int32_t j = 0; j < segments; ++j) {
      d.Indices.insert(d.Indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      d.Indices.insert(d.Indices.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  }
  WindOutward(d);
  return d;
}

// An axis-aligned box of half sizes (hx, hy, hz), 12 triangles.
inline TTriangleMeshData Box(float hx, float hy, float hz) {
  TTriangleMeshData d;
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick the signs of X, Y and Z, so corner 5 (binary 101) is (hx, -hy,
    // hz).
    d.Positions.push_back({(i & 1) ? hx : -hx, (i & 2) ? hy : -hy, (i & 4) ? hz : -hz});
  }
  // Neighbours in a row differ in one bit, so each row walks round its face and the split along
  // f[0] to f[2] is a true diagonal. The rows do not all turn the same way seen from outside;
  // WindOutward settles that.
  const uint32_t q[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                            {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& f : q) d.Indices.insert(d.Indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
  WindOutward(d);
  return d;
}

// `count` slivers around the origin in the plane z = 0, front to +Z.
inline TTriangleMeshData Fan(int32_t count, float radius) {
  TTriangleMeshData d;
  const double pi = 3.14159265358979323846;
  d.Positions.push_back({0, 0, 0});
  for (int32_t i = 0; i < count; ++i) {
    const double a = 2 * pi * i / count;
    d.Positions.push_back({float(radius * std::cos(a)), float(radius * std::sin(a)), 0});
  }
  for (int32_t i = 0; i < count; ++i) {
    // The modulo closes the fan: with count 4 the last triangle is 0, 4, 1. The rim runs
    // anticlockwise seen from +Z, which already gives the front. WindOutward could not decide it,
    // because normal and centroid are perpendicular here.
    d.Indices.insert(d.Indices.end(), {0, uint32_t(1 + i), uint32_t(1 + (i + 1) % count)});
  }
  return d;
}

inline std::shared_ptr<const TTriangleMesh> Make(TTriangleMeshData d, int32_t threads = 0) {
  return TTriangleMesh::Make(std::move(d), threads);
}

// A camera at `eye` looking at `target`, Y up, focal length f, principal
// point at the frame's centre.
inline TMeshCamera LookAt(std::array<double, 3> eye, std::array<double, 3> target, int32_t width,
                          int32_t height, double f, double nearW = 0.01) {
  auto norm = [](std::array<double, 3> v) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return std::array<double, 3>{v[0] / l, v[1] / l, v[2] / l};
  };
  auto cross = [](std::array<double, 3> a, std::array<double, 3> b) {
    return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                 a[0] * b[1] - a[1] * b[0]};
  };
  // Z points from the target back to the eye, so the camera looks along its own -Z. Eye and target
  // must differ, or the normalisation divides by zero.
  const auto z = norm({eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]});
  std::array<double, 3> up{0, 1, 0};
  // Within about 2.6 degrees of vertical, the cross product with Y would be close to zero, so Z
  // serves as up instead.
  if (std::fabs(z[1]) > 0.999) up = {0, 0, 1};
  const auto x = norm(cross(up, z));
  // Z and X are perpendicular unit vectors, so their cross product needs no normalising.
  const auto y = cross(z, x);
  TMeshCamera c;
  // The rows are the camera's axes in world coordinates, so Rotation times (point - Position)
  // gives camera coordinates.
  c.Rotation = {{{x[0], x[1], x[2]}, {y[0], y[1], y[2]}, {z[0], z[1], z[2]}}};
  c.Position = eye;
  c.Fx = c.Fy = f;
  c.Cx = width / 2.0;
  c.Cy = height / 2.0;
  c.Near = nearW;
  return c;
}

// Every output of one frame, for comparisons.
struct Frame {
  TBitmap color;
  std::vector<float> depth;
  std::vector<int32_t> meshId;
  std::vector<int64_t> faceId;
  std::vector<uint8_t> alpha;
  std::vector<float> normal;
  // The pointers refer to this object's members, so the frame must stay alive and in place while a
  // renderer writes through them.
  TMeshFrameOutputs Outputs() { return {&color, &depth, &meshId, &faceId, &alpha, &normal}; }
  // Copies row by row through ScanLine, so the result runs from row 0 down however the bitmap lays
  // out its rows.
  std::vector<uint8_t> Pixels() const {
    std::vector<uint8_t> p;
    for (int32_t y = 0; y < color.Height(); ++y) {
      p.insert(p.end(), color.ScanLine(y), color.ScanLine(y) + color.Stride());
    }
    return p;
  }
  bool operator==(const Frame& o) const {
    // Comparing bits makes a NaN equal to an identical NaN and tells 0 from -0, which == on floats
    // would not. The four-iterator std::equal below also rejects differing lengths.
    const auto sameBits = [](float a, float b) { return std::memcmp(&a, &b, 4) == 0; };
    return Pixels() == o.Pixels() && alpha == o.alpha && meshId == o.meshId &&
           faceId == o.faceId &&
           std::equal(depth.begin(), depth.end(), o.depth.begin(), o.depth.end(), sameBits) &&
           std::equal(normal.begin(), normal.end(), o.normal.begin(), o.normal.end(), sameBits);
  }
};

inline Frame Draw(TMeshRenderer& r, int32_t w, int32_t h) {
  Frame f;
  r.Render(w, h, f.Outputs());
  return f;
}

}  // namespace world3d::mesh_test
