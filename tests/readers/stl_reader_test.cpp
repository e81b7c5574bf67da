// The STL reader: binary and text files give the same welded mesh, turned
// from Z up to Y up; a binary file whose header starts with "solid" is
// still binary; and every malformed file is refused with its reason.
#include "engine/readers/stl_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "reader_files.h"

namespace world3d {
namespace {

using testing::BinaryStl;
using testing::ReadOk;
using testing::Refusal;
using testing::TextStl;

// Two triangles sharing the edge (1,0,0)-(0,1,0), in the file's Z-up frame.
const std::vector<testing::TTriangleCorners> kTwoTriangles = {
    {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
    {{{1, 0, 0}, {1, 1, 2}, {0, 1, 0}}},
};

TEST(StlReader, BinaryAndTextGiveTheWeldedMeshTurnedUpright) {
  for (const std::string& file : {BinaryStl(kTwoTriangles), TextStl(kTwoTriangles),
                                  BinaryStl(kTwoTriangles, "solid but binary")}) {
    const TTriangleMeshData mesh = ReadOk(file, InputFormat::Stl);
    // Vertices in first use; the file's (x, y, z) is the mesh's (x, z, -y).
    const std::vector<TPoint3f> positions = {{0, 0, -0.0f}, {1, 0, -0.0f}, {0, 0, -1}, {1, 2, -1}};
    EXPECT_EQ(mesh.Positions, positions);
    EXPECT_EQ(mesh.Indices, (std::vector<uint32_t>{0, 1, 2, 1, 3, 2}));
    EXPECT_TRUE(mesh.FaceNumbers.empty() && mesh.FaceColors.empty() && mesh.VertexColors.empty());
  }
}

TEST(StlReader, ZeroOfEitherSignIsOnePlaceAndAnUpAxisCanBeChosen) {
  const std::vector<testing::TTriangleCorners> triangles = {
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {{{-0.0f, 0, -0.0f}, {0, 0, 1}, {1, 0, 0}}}};
  const TTriangleMeshData mesh = ReadOk(BinaryStl(triangles), InputFormat::Stl, 1, UpAxis::Y);
  EXPECT_EQ(mesh.Positions.size(), 4u);
  EXPECT_EQ(mesh.Indices, (std::vector<uint32_t>{0, 1, 2, 0, 3, 1}));
  EXPECT_EQ(mesh.Positions[3], (TPoint3f{0, 0, 1}));
}

TEST(StlReader, WeldingOnThePoolMatchesTheOneTableForm) {
  // Corners drawn from a small grid, so that most places repeat, in 9 x 3
  // floats a record: several weld chunks.
  std::vector<float> corners;
  uint32_t state = 12345;
  for (int i = 0; i < 3 * 200000; ++i) {
    state = state * 1664525u + 1013904223u;
    corners.push_back(float((state >> 8) % 61) - 30.0f);
    corners.push_back(float((state >> 16) % 7));
    corners.push_back((state >> 4) % 5 == 0 ? -0.0f : 0.0f);
  }
  const CornerSource source{
      reinterpret_cast<const char*>(corners.data()), 12, 0, 1, false, UpAxis::Z};
  std::vector<TPoint3f> plainPositions;
  std::vector<uint32_t> plainIndices;
  WeldCornersPlain(source, corners.size() / 3, plainPositions, plainIndices);
  ASSERT_EQ(plainPositions.size(), 61u * 7u);
  for (const int32_t threads : {1, 2, 8}) {
    WorkerPool pool(threads);
    WeldBuffers buffers;
    std::vector<TPoint3f> positions;
    std::vector<uint32_t> indices;
    for (int round = 0; round < 2; ++round) {  // the buffers reused
      WeldCorners(source, corners.size() / 3, pool, buffers, positions, indices);
      EXPECT_EQ(positions, plainPositions) << threads;
      EXPECT_EQ(indices, plainIndices) << threads;
    }
  }
}

TEST(StlReader, MalformedFilesAreRefusedWithTheirReason) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::string truncated = BinaryStl(kTwoTriangles);
  truncated.resize(truncated.size() - 1);
  std::string hugeCount = BinaryStl(kTwoTriangles);
  const uint32_t count = 0xFFFFFFF0u;
  std::memcpy(hugeCount.data() + 80, &count, 4);
  std::string garbage = "solid looks like text\n";
  for (int i = 0; i < 300; ++i) garbage += char(0x80 + i % 100);
  const struct {
    const char* name;
    std::string file;
    std::string reason;
  } cases[] = {
      {"short header", std::string(50, 'x'),
       "the file is 50 bytes, shorter than the 84-byte header of a binary STL file"},
      {"truncated", truncated, "its header declares 2 triangles, but the file has room for 1"},
      {"count past the file", hugeCount,
       "its header declares 4294967280 triangles, but the file has room for 2"},
      {"no triangles", BinaryStl({}), "the file holds no triangles"},
      {"NaN", BinaryStl({{{{0, 0, 0}, {1, nan, 0}, {0, 1, 0}}}}),
       "triangle 0 has a coordinate that is not finite"},
      {"infinite", BinaryStl({kTwoTriangles[0], {{{0, 0, 0}, {1, 0, 0}, {0, 1, inf}}}}),
       "triangle 1 has a coordinate that is not finite"},
      {"text NaN", "solid x\nfacet normal 0 0 0\nouter loop\nvertex 0 0 0\nvertex nan 0 0\n",
       "line 5: a vertex coordinate is not finite"},
      {"text short vertex", "solid x\nvertex 0 0\n", "line 2: a vertex needs three numbers"},
      {"text bad number", "solid x\nvertex 0 0 1e\n", "line 2: '1e' is not a number"},
      {"text partial triangle", "solid x\nvertex 0 0 0\nvertex 1 0 0\nendsolid\n",
       "its 2 vertex lines do not make whole triangles"},
      {"text empty", "solid x\nendsolid x\n", "the file holds no triangles"},
      {"binary after a text header", garbage,
       "line 2: '????????????????????????????????????????...' is not an STL keyword"},
  };
  for (const auto& c : cases) {
    for (const int32_t threads : {1, 3}) {
      EXPECT_EQ(Refusal(c.file, InputFormat::Stl, threads), c.reason) << c.name;
    }
  }
}

TEST(StlReader, CountsPastTheBudgetAreRefusedBeforeReading) {
  // 184 bytes of file held, 6 corners and 2 triangles: 504 bytes on the
  // fast readers' figures.
  const LoadBudget small{503};
  EXPECT_EQ(Refusal(BinaryStl(kTwoTriangles), InputFormat::Stl, 1, small),
            "its 2 triangles need more memory than this machine can spare (503 bytes)");
  EXPECT_EQ(Refusal(BinaryStl(kTwoTriangles), InputFormat::Stl, 1, LoadBudget{504}), "");
}

}  // namespace
}  // namespace world3d
