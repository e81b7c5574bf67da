// Test fixture: the floor scene of the depth-order checks, as triangles and
// as a binary STL file. A 200 x 200 floor (two triangles facing up and two
// facing down, all at Z = 0), a 20-unit cube standing on its far half and a
// thin post standing on its near half. Z is up, as in 3D-printing files;
// "far" is +Y, away from a viewer at the file's front (--view 0:0).
// Every triangle is wound counter-clockwise seen from outside its solid.
//
// Not here: loading or drawing the scene.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace world3d::testing {

enum class FloorPart { Floor, Cube, Post };

struct FloorTriangle {
  std::array<std::array<float, 3>, 3> Corners;
  FloorPart Part;
};

// An axis-aligned box, low and high corners.
struct FloorBox {
  std::array<float, 3> Low, High;
};

inline constexpr float kFloorHalfSide = 100.0f;  // the floor spans -100 .. 100 in X and Y
inline constexpr FloorBox kFloorCube{{-10.0f, 40.0f, 0.0f}, {10.0f, 60.0f, 20.0f}};
inline constexpr FloorBox kFloorPost{{-1.0f, -51.0f, 0.0f}, {1.0f, -49.0f, 40.0f}};

namespace floor_scene_detail {

using Corner = std::array<float, 3>;

// The quad a, b, c, d (counter-clockwise from outside) as two triangles.
inline void AddQuad(std::vector<FloorTriangle>& out, FloorPart part, const Corner& a,
                    const Corner& b, const Corner& c, const Corner& d) {
  out.push_back({{a, b, c}, part});
  out.push_back({{a, c, d}, part});
}

inline void AddBox(std::vector<FloorTriangle>& out, FloorPart part, const FloorBox& box) {
  const float x0 = box.Low[0], y0 = box.Low[1], z0 = box.Low[2];
  const float x1 = box.High[0], y1 = box.High[1], z1 = box.High[2];
  AddQuad(out, part, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0});  // bottom, -Z
  AddQuad(out, part, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});  // top, +Z
  AddQuad(out, part, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1});  // near, -Y
  AddQuad(out, part, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0});  // far, +Y
  AddQuad(out, part, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0});  // left, -X
  AddQuad(out, part, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1});  // right, +X
}

inline void AppendFloat(std::string& out, float value) {
  char bytes[4];
  std::memcpy(bytes, &value, 4);  // the machines this runs on are little-endian, as STL is
  out.append(bytes, 4);
}

}  // namespace floor_scene_detail

// The scene's 28 triangles: the floor's 4, then the cube's 12, then the post's 12.
inline std::vector<FloorTriangle> FloorSceneTriangles() {
  using floor_scene_detail::AddQuad;
  std::vector<FloorTriangle> triangles;
  const float h = kFloorHalfSide;
  AddQuad(triangles, FloorPart::Floor, {-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0});  // up
  AddQuad(triangles, FloorPart::Floor, {-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0});  // down
  floor_scene_detail::AddBox(triangles, FloorPart::Cube, kFloorCube);
  floor_scene_detail::AddBox(triangles, FloorPart::Post, kFloorPost);
  return triangles;
}

// The scene as a binary STL file: an 80-byte header, the triangle count,
// and per triangle its unit normal, its three corners and two zero bytes.
inline std::string FloorSceneStl() {
  const std::vector<FloorTriangle> triangles = FloorSceneTriangles();
  std::string stl(80, '\0');
  stl.replace(0, 24, "world3d test floor scene");
  const uint32_t count = uint32_t(triangles.size());
  char countBytes[4];
  std::memcpy(countBytes, &count, 4);
  stl.append(countBytes, 4);
  for (const FloorTriangle& t : triangles) {
    const auto& [a, b, c] = t.Corners;
    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& component : n) floor_scene_detail::AppendFloat(stl, component / length);
    for (const auto& corner : t.Corners) {
      for (float coordinate : corner) floor_scene_detail::AppendFloat(stl, coordinate);
    }
    stl.append(2, '\0');
  }
  return stl;
}

// Writes FloorSceneStl() to `path`; throws std::runtime_error when the file
// cannot be written whole.
inline void WriteFloorSceneStl(const std::string& path) {
  const std::string stl = FloorSceneStl();
  std::ofstream file(path, std::ios::binary);
  file.write(stl.data(), std::streamsize(stl.size()));
  file.close();
  if (!file) throw std::runtime_error("cannot write the floor scene to " + path);
}

}  // namespace world3d::testing
