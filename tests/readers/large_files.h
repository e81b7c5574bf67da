// Files large enough to cut into many chunks (binary records, welding
// corners and text lines alike), for the tests that read one file on 1, 2
// and 8 threads: a bumpy grid of quads, every third cut in two, written as
// binary and text STL, PLY in its three bodies and OBJ with materials
// changing across chunk boundaries and negative indices.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "reader_files.h"

namespace world3d::testing {

struct TGrid {
  int32_t Side;  // vertices per row and column
  std::vector<std::array<float, 3>> Places;
  std::vector<std::vector<int32_t>> Faces;  // quads and triangles
};

inline TGrid BumpyGrid(int32_t ASide) {
  TGrid grid{ASide, {}, {}};
  for (int32_t y = 0; y < ASide; ++y) {
    for (int32_t x = 0; x < ASide; ++x) {
      grid.Places.push_back(
          {float(x) * 0.25f, float((x * 7 + y * 3) % 11) * 0.125f, float(y) * 0.25f});
    }
  }
  for (int32_t y = 0; y + 1 < ASide; ++y) {
    for (int32_t x = 0; x + 1 < ASide; ++x) {
      const int32_t a = y * ASide + x, b = a + 1, c = a + ASide + 1, d = a + ASide;
      if ((x + y) % 3 == 0) {
        grid.Faces.push_back({a, b, c});
        grid.Faces.push_back({a, c, d});
      } else {
        grid.Faces.push_back({a, b, c, d});
      }
    }
  }
  return grid;
}

// Each face as triangles of a fan, for the formats without polygons.
inline std::vector<TTriangleCorners> FanTriangles(const TGrid& AGrid) {
  std::vector<TTriangleCorners> triangles;
  for (const auto& face : AGrid.Faces) {
    for (std::size_t k = 1; k + 1 < face.size(); ++k) {
      triangles.push_back({AGrid.Places[std::size_t(face[0])], AGrid.Places[std::size_t(face[k])],
                           AGrid.Places[std::size_t(face[k + 1])]});
    }
  }
  return triangles;
}

inline std::string GridPly(const TGrid& AGrid, const char* AFormat) {
  const bool text = std::string(AFormat) == "ascii";
  const bool big = std::string(AFormat) == "binary_big_endian";
  std::string bytes = std::string("ply\nformat ") + AFormat + " 1.0\nelement vertex " +
                      std::to_string(AGrid.Places.size()) +
                      "\nproperty float x\nproperty float y\nproperty float z\n"
                      "property uchar red\nproperty uchar green\nproperty uchar blue\n"
                      "element face " +
                      std::to_string(AGrid.Faces.size()) +
                      "\nproperty list uchar uint vertex_indices\nend_header\n";
  for (std::size_t i = 0; i < AGrid.Places.size(); ++i) {
    const uint8_t rgb[3] = {uint8_t(i), uint8_t(i >> 8), uint8_t(i * 7)};
    if (text) {
      bytes += std::to_string(AGrid.Places[i][0]) + " " + std::to_string(AGrid.Places[i][1]) + " " +
               std::to_string(AGrid.Places[i][2]) + " " + std::to_string(rgb[0]) + " " +
               std::to_string(rgb[1]) + " " + std::to_string(rgb[2]) + "\n";
    } else {
      for (const float c : AGrid.Places[i]) Put(bytes, c, big);
      for (const uint8_t c : rgb) Put(bytes, c, big);
    }
  }
  for (const auto& face : AGrid.Faces) {
    if (text) {
      bytes += std::to_string(face.size());
      for (const int32_t index : face) bytes += " " + std::to_string(index);
      bytes += "\n";
    } else {
      Put(bytes, uint8_t(face.size()), big);
      for (const int32_t index : face) Put(bytes, uint32_t(index), big);
    }
  }
  return bytes;
}

// Materials a, b, c (defined in grid.mtl, see GridMtl) change every 1000
// faces; every other face names its corners counting back.
inline std::string GridObj(const TGrid& AGrid) {
  std::string text = "mtllib grid.mtl\n";
  for (const auto& p : AGrid.Places) {
    text += "v " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) +
            "\n";
  }
  const int64_t vertices = int64_t(AGrid.Places.size());
  for (std::size_t f = 0; f < AGrid.Faces.size(); ++f) {
    if (f % 1000 == 0) text += std::string("usemtl ") + char('a' + f / 1000 % 3) + "\n";
    text += "f";
    for (const int32_t index : AGrid.Faces[f]) {
      text +=
          " " + std::to_string(f % 2 == 0 ? index + 1 : index - vertices) + (f % 3 ? "//1" : "");
    }
    text += "\n";
  }
  return text;
}

inline constexpr char GridMtl[] = "newmtl a\nKd 1 0 0\nnewmtl b\nKd 0 1 0\nnewmtl c\nKd 0 0 1\n";

}  // namespace world3d::testing
