// One entry for every mesh file: STL, PLY and OBJ (and a PLY by its first
// line) go to the fast readers, any other format to the importer, both into
// the same arrays; the size cap and header checks refuse before reading,
// and every refusal is one line naming the file.
#include "engine/import/mesh_file_reading.h"

#include <gtest/gtest.h>

#include <fstream>

#include "reader_files.h"
#include "support/scratch_folder.h"

namespace world3d {
namespace {

const std::vector<testing::TTriangleCorners> kTriangle = {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}};

TEST(MeshFileReading, TheFastReadersTakeTheirFormatsAndTheImporterTheRest) {
  testing::ScratchFolder folder;
  std::ofstream(folder.File("a.STL"), std::ios::binary) << testing::BinaryStl(kTriangle);
  std::ofstream(folder.File("b.model"))
      << "ply\nformat ascii 1.0\nelement vertex 3\n"
         "property float x\nproperty float y\nproperty float z\n"
         "element face 1\nproperty list uchar int vertex_indices\n"
         "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
  std::ofstream(folder.File("c.off")) << "OFF\n4 1 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n";
  const struct {
    const char* name;
    ReadOutcome fast;
    std::size_t triangles;
  } cases[] = {{"a.STL", ReadOutcome::Read, 1},
               {"b.model", ReadOutcome::Read, 1},
               {"c.off", ReadOutcome::NotMine, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTriangleMeshData mesh;
    std::string reason;
    EXPECT_EQ(ReadMeshFile(folder.File(c.name), {}, testing::Roomy, mesh, reason), c.fast);
    std::string error;
    ASSERT_TRUE(ReadTriangleMeshFile(folder.File(c.name), {}, testing::Roomy, mesh, error))
        << error;
    EXPECT_EQ(mesh.Indices.size(), c.triangles * 3);
  }
  // The OFF quad through the importer: Y up as written, cut in two, one face.
  TTriangleMeshData quad;
  std::string error;
  ASSERT_TRUE(ReadTriangleMeshFile(folder.File("c.off"), {}, testing::Roomy, quad, error));
  EXPECT_EQ(quad.Positions[2], (TPoint3f{1, 1, 0}));
  EXPECT_EQ(quad.FaceNumbers, (std::vector<uint32_t>{0, 0}));
}

TEST(MeshFileReading, RefusalsNameTheFileAndTheReason) {
  testing::ScratchFolder folder;
  std::ofstream(folder.File("big.stl"), std::ios::binary) << testing::BinaryStl(kTriangle);
  std::string header = testing::BinaryStl(kTriangle);
  header[80] = 9;  // nine triangles in a file with room for one
  std::ofstream(folder.File("short.stl"), std::ios::binary) << header;
  std::ofstream(folder.File("empty.obj"));
  const struct {
    const char* name;
    LoadBudget budget;
    std::string reason;
  } cases[] = {
      {"missing.ply", testing::Roomy, "no such file"},
      {"empty.obj", testing::Roomy, "the file is empty"},
      {"short.stl", testing::Roomy, "its header declares 9 triangles, but the file has room for 1"},
      {"big.stl", LoadBudget{500},  // 5 bytes a byte of binary STL on the fast path
       "the file is 134 bytes, more than this machine can load (100 bytes)"},
  };
  for (const auto& c : cases) {
    TTriangleMeshData mesh;
    std::string error;
    EXPECT_FALSE(ReadTriangleMeshFile(folder.File(c.name), {}, c.budget, mesh, error));
    EXPECT_EQ(error, "cannot load '" + folder.File(c.name) + "': " + c.reason);
    EXPECT_TRUE(mesh.Positions.empty());
  }
}

}  // namespace
}  // namespace world3d
