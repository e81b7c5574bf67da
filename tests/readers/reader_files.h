// Mesh files for the fast readers' tests, written here byte by byte: binary
// and text STL, PLY in its three bodies, OBJ; a reader run on bytes; and a
// mesh compared as a set of triangles by their corners' places, which does
// not depend on how a reader numbers vertices or orders meshes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "engine/load_checks/load_budget.h"
#include "engine/readers/mesh_reader.h"
#include "world3d/triangle_mesh.h"

namespace world3d::testing {

// A budget that never refuses a test's files for their size.
inline const LoadBudget Roomy{uint64_t{1} << 30};

template <class T>
void Put(std::string& bytes, T value, bool bigEndian = false) {
  auto raw = std::bit_cast<std::array<char, sizeof(T)>>(value);
  if (bigEndian) std::reverse(raw.begin(), raw.end());
  bytes.append(raw.data(), raw.size());
}

using TTriangleCorners = std::array<std::array<float, 3>, 3>;

// A binary STL of the given triangles (normals zero), with an 80-byte
// header starting with AHeader.
inline std::string BinaryStl(const std::vector<TTriangleCorners>& ATriangles,
                             const std::string& AHeader = "binary") {
  std::string bytes = AHeader;
  bytes.resize(80, ' ');
  Put<uint32_t>(bytes, uint32_t(ATriangles.size()));
  for (const TTriangleCorners& t : ATriangles) {
    for (int k = 0; k < 3; ++k) Put(bytes, 0.0f);
    for (const auto& corner : t) {
      for (float c : corner) Put(bytes, c);
    }
    Put<uint16_t>(bytes, 0);
  }
  return bytes;
}

inline std::string TextStl(const std::vector<TTriangleCorners>& ATriangles) {
  std::string text = "solid test\n";
  for (const TTriangleCorners& t : ATriangles) {
    text += "  facet normal 0 0 1\n    outer loop\n";
    for (const auto& corner : t) {
      text += "      vertex " + std::to_string(corner[0]) + " " + std::to_string(corner[1]) + " " +
              std::to_string(corner[2]) + "\n";
    }
    text += "    endloop\n  endfacet\n";
  }
  return text + "endsolid test\n";
}

// Reads ABytes as AFormat on AThreads threads; fails the test with the
// reason when the reader refuses.
inline TTriangleMeshData ReadOk(const std::string& ABytes, InputFormat AFormat,
                                int32_t AThreads = 1, std::optional<UpAxis> AUp = {},
                                const std::string& APath = "") {
  MeshReader reader;
  TTriangleMeshData mesh;
  std::string reason;
  MeshReadChoices choices;
  choices.Threads = AThreads;
  choices.Up = AUp;
  EXPECT_TRUE(reader.ReadBytes(ABytes, AFormat, APath, choices, Roomy, mesh, reason)) << reason;
  return mesh;
}

// The reason a reader gives for refusing ABytes ("" when it reads them).
inline std::string Refusal(const std::string& ABytes, InputFormat AFormat, int32_t AThreads = 1,
                           const LoadBudget& ABudget = Roomy) {
  MeshReader reader;
  TTriangleMeshData mesh;
  std::string reason;
  MeshReadChoices choices;
  choices.Threads = AThreads;
  if (reader.ReadBytes(ABytes, AFormat, "", choices, ABudget, mesh, reason)) return "";
  EXPECT_TRUE(mesh.Positions.empty() && mesh.Indices.empty());
  return reason;
}

// Every field of two meshes, element by element.
inline void ExpectSameMesh(const TTriangleMeshData& A, const TTriangleMeshData& B) {
  EXPECT_EQ(A.Positions, B.Positions);
  EXPECT_EQ(A.Indices, B.Indices);
  EXPECT_EQ(A.FaceColors, B.FaceColors);
  EXPECT_EQ(A.VertexColors, B.VertexColors);
  EXPECT_EQ(A.FaceNumbers, B.FaceNumbers);
  EXPECT_EQ(A.Normals, B.Normals);
  EXPECT_EQ(A.Color, B.Color);
}

// One triangle by places and colours: its corners rotated so the least
// comes first (the winding kept), then the colour it is drawn in when its
// corners have none (its face colour or the mesh's; else -1) and its
// corners' colours (or -1).
struct TPlacedTriangle {
  std::array<std::array<float, 3>, 3> Corners;
  int64_t FaceColor;
  std::array<int64_t, 3> CornerColors;
  auto operator<=>(const TPlacedTriangle&) const = default;
};

inline std::vector<TPlacedTriangle> PlacedTriangles(const TTriangleMeshData& AMesh) {
  std::vector<TPlacedTriangle> triangles;
  for (std::size_t t = 0; t < AMesh.Indices.size() / 3; ++t) {
    std::array<std::tuple<std::array<float, 3>, int64_t>, 3> corners;
    for (int k = 0; k < 3; ++k) {
      const uint32_t v = AMesh.Indices[t * 3 + std::size_t(k)];
      const TPoint3f& p = AMesh.Positions[v];
      corners[std::size_t(k)] = {{p.X, p.Y, p.Z},
                                 AMesh.VertexColors.empty() ? -1 : int64_t(AMesh.VertexColors[v])};
    }
    const auto least = std::min_element(corners.begin(), corners.end());
    std::rotate(corners.begin(), least, corners.end());
    TPlacedTriangle triangle{};
    for (int k = 0; k < 3; ++k) {
      triangle.Corners[std::size_t(k)] = std::get<0>(corners[std::size_t(k)]);
      triangle.CornerColors[std::size_t(k)] = std::get<1>(corners[std::size_t(k)]);
    }
    triangle.FaceColor = !AMesh.FaceColors.empty()    ? int64_t(AMesh.FaceColors[t])
                         : AMesh.VertexColors.empty() ? int64_t(AMesh.Color)
                                                      : -1;
    triangles.push_back(triangle);
  }
  std::sort(triangles.begin(), triangles.end());
  return triangles;
}

}  // namespace world3d::testing
