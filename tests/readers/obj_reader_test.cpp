// The OBJ reader: every corner form and negative indices name the same
// vertices; polygons are cut by the polygon rule keeping their face's
// number; usemtl takes Kd from the mtllib files, as the importer does for
// a missing file or material; vertex colours win over materials; and
// malformed files are refused naming their line.
#include <gtest/gtest.h>

#include <fstream>

#include "reader_files.h"
#include "support/scratch_folder.h"

namespace world3d {
namespace {

using testing::ReadOk;
using testing::Refusal;

const std::string kSquare = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n";

TEST(ObjReader, EveryCornerFormNamesTheSameVertices) {
  const std::vector<uint32_t> square = {0, 1, 2, 0, 2, 3};
  for (const char* face : {"f 1 2 3 4", "f 1/1 2/1 3/1 4/1", "f 1/1/1 2/1/1 3/1/1 4/1/1",
                           "f 1//1 2//1 3//1 4//1", "f -4 -3 -2 -1", "f -4/1/1 2//1 -2/1 4"}) {
    const TTriangleMeshData mesh = ReadOk(kSquare + face + "\n", InputFormat::Obj);
    EXPECT_EQ(mesh.Indices, square) << face;
    EXPECT_EQ(mesh.FaceNumbers, (std::vector<uint32_t>{0, 0})) << face;
    EXPECT_EQ(mesh.Positions.size(), 4u);
  }
  // Negative numbers count back from the line: the second square's.
  const TTriangleMeshData two =
      ReadOk(kSquare + "f -4 -3 -2\n" + kSquare + "f -4 -3 -2 -1\n", InputFormat::Obj);
  EXPECT_EQ(two.Indices, (std::vector<uint32_t>{0, 1, 2, 4, 5, 6, 4, 6, 7}));
  EXPECT_EQ(two.FaceNumbers, (std::vector<uint32_t>{0, 1, 1}));
}

TEST(ObjReader, ConcavePolygonsAreCutByThePolygonRule) {
  // The PLY test's concave pentagon, after lines the reader passes over.
  const std::string pentagon = "v 2 0 0\nv 4 0 0\nv 4 2 0\nv 3 1.5 0\nv 2 2 0\nf 1 2 3 4 5\n";
  const TTriangleMeshData mesh = ReadOk("o shape\ns off\ng part\n" + pentagon, InputFormat::Obj);
  EXPECT_EQ(mesh.Indices, (std::vector<uint32_t>{4, 0, 1, 1, 2, 3, 1, 3, 4}));
  EXPECT_EQ(mesh.FaceNumbers, (std::vector<uint32_t>{0, 0, 0}));
}

TEST(ObjReader, MaterialsColourFacesAsTheImporterDoes) {
  testing::ScratchFolder folder;
  std::ofstream(folder.File("colours.mtl")) << "newmtl red paint\nKd 1 0 0\nnewmtl plain\nNs 3\n"
                                            << "newmtl half\nKd 0.5\n";
  const std::string body = kSquare +
                           "f 1 2 3\nusemtl red paint\nf 1 2 3\nusemtl plain\nf 1 2 3\n"
                           "usemtl nowhere\nf 1 2 3\nusemtl half\nf 1 2 3 4\n";
  const std::vector<uint32_t> colours = {
      DefaultTriangleMeshColor, 0xFF0000, 0x999999, 0x999999, 0x808080, 0x808080};
  EXPECT_EQ(
      ReadOk("mtllib colours.mtl\n" + body, InputFormat::Obj, 1, {}, folder.File("shapes.obj"))
          .FaceColors,
      colours);
  // The library named after its use works the same; a missing one leaves
  // every material grey.
  EXPECT_EQ(
      ReadOk(body + "mtllib colours.mtl\n", InputFormat::Obj, 1, {}, folder.File("shapes.obj"))
          .FaceColors,
      colours);
  const std::vector<uint32_t> grey = {
      DefaultTriangleMeshColor, 0x999999, 0x999999, 0x999999, 0x999999, 0x999999};
  EXPECT_EQ(
      ReadOk("mtllib missing.mtl\n" + body, InputFormat::Obj, 1, {}, folder.File("shapes.obj"))
          .FaceColors,
      grey);
  // The OBJ file's own name ending in "mtl" stands in for a library that
  // is not there, as in the importer.
  std::ofstream(folder.File("shapes.mtl")) << "newmtl red paint\nKd 0 0 1\n";
  EXPECT_EQ(
      ReadOk("mtllib missing.mtl\n" + body, InputFormat::Obj, 1, {}, folder.File("shapes.obj"))
          .FaceColors[1],
      0x0000FFu);
  // Without usemtl (or with a nameless one), no face colours.
  EXPECT_TRUE(ReadOk(kSquare + "usemtl\nf 1 2 3\n", InputFormat::Obj).FaceColors.empty());
  EXPECT_TRUE(ReadOk(kSquare + "f 1 2 3\n", InputFormat::Obj).FaceColors.empty());
}

TEST(ObjReader, VertexColoursWinOverMaterials) {
  const TTriangleMeshData mesh =
      ReadOk("v 0 0 0 1 0 0\nv 1 0 0 0 1 0\nv 0 1 0\nusemtl any\nf 1 2 3\n", InputFormat::Obj);
  EXPECT_EQ(mesh.VertexColors, (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0xFFFFFF}));
  EXPECT_TRUE(mesh.FaceColors.empty());
}

// Normals named by every corner are the mesh's: a vertex whose corners
// name different normals is split; one corner without a normal leaves the
// file's normals out.
TEST(ObjReader, NormalsNamedByTheCornersAreKept) {
  const std::string file = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\nvn 0 1 0\n"
                           "f 1//1 2//1 3//1\nf 1/1/-1 3//2 4//2\n";
  const TTriangleMeshData mesh = ReadOk(file, InputFormat::Obj);
  EXPECT_EQ(mesh.Indices, (std::vector<uint32_t>{0, 1, 2, 4, 5, 3}));
  ASSERT_EQ(mesh.Positions.size(), 6u);
  EXPECT_EQ(mesh.Positions[4], mesh.Positions[0]);
  EXPECT_EQ(mesh.Positions[5], mesh.Positions[2]);
  const TPoint3f front{0, 0, 1}, up{0, 1, 0};
  EXPECT_EQ(mesh.Normals, (std::vector<TPoint3f>{front, front, front, up, up, up}));
  EXPECT_EQ(ReadOk(file, InputFormat::Obj, 1, UpAxis::Z).Normals[0], (TPoint3f{0, 1, -0.0f}));
  // Several threads give the same mesh.
  testing::ExpectSameMesh(ReadOk(file, InputFormat::Obj, 3), mesh);
  for (const char* face : {"f 1//1 2 3//1\n", "f 1//1 2//3 3//1\n", "f 1//1 2//x 3//1\n"}) {
    EXPECT_TRUE(ReadOk(kSquare + face, InputFormat::Obj).Normals.empty()) << face;
  }
}

// Texture coordinates split vertices as normals do, each corner keeping
// the pair it names; "vt U" alone has V 0.
TEST(ObjReader, TextureCoordinatesNamedByTheCornersAreKept) {
  const std::string file = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0.5 7\nvt 0.25\n"
                           "vn 0 0 1\nf 1/1/1 2/2/1 3/2/1\nf 1/3/1 3/2/1 4/1/1\n";
  const TTriangleMeshData mesh = ReadOk(file, InputFormat::Obj);
  EXPECT_EQ(mesh.Indices, (std::vector<uint32_t>{0, 1, 2, 4, 2, 3}));
  EXPECT_EQ(mesh.TexCoords,
            (std::vector<TTexCoord>{{0, 0}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {0.25f, 0}}));
  EXPECT_EQ(mesh.Normals.size(), 5u);
  // Corners without a texture coordinate leave them out; the normals stay.
  const TTriangleMeshData some = ReadOk(kSquare + "vn 0 1 0\nf 1//2 2/1/2 3//2\n", InputFormat::Obj);
  EXPECT_TRUE(some.TexCoords.empty());
  EXPECT_EQ(some.Normals.size(), 4u);
}

TEST(ObjReader, MalformedFilesAreRefusedNamingTheLine) {
  std::string longLine = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf";
  for (int i = 0; i < 400000; ++i) longLine += " 1 2 3";
  longLine += " 4\n";
  const struct {
    const char* name;
    std::string file;
    std::string reason;
  } cases[] = {
      {"vertex 0", kSquare + "f 0 1 2\n",
       "line 7: a face names vertex 0 (OBJ numbers vertices from 1)"},
      {"past the end", kSquare + "f 1 2 5\n",
       "line 7: a face names vertex 5, but the file has 4 vertices"},
      {"negative too far", kSquare + "f -1 -2 -5\n",
       "line 7: a face names vertex -5, but the file has 4 vertices (4 before this line)"},
      {"bad corner", kSquare + "f 1 2 x\n", "line 7: 'x' is not a face corner"},
      {"bad corner tail", kSquare + "f 1 2 3q\n", "line 7: '3q' is not a face corner"},
      {"short vertex", "v 1 2\nf 1 1 1\n", "line 1: a vertex needs three numbers"},
      {"bad number", "v 1 2 3.1+e2\nf 1 1 1\n", "line 1: '3.1+e2' is not a number"},
      {"NaN", "v 0 0 0\nv nan 0 0\nv 0 1 0\nf 1 2 3\n",
       "line 2: a vertex coordinate is not finite"},
      {"infinite", "v 0 0 0\nv 1 0 1e39\nv 0 1 0\nf 1 2 3\n",
       "line 2: a vertex coordinate is not finite"},
      {"no faces", kSquare, "the file holds no faces"},
      {"bad vt", kSquare + "vt 0 x\nf 1/2 2/2 3/2\n", "line 7: 'x' is not a number"},
      {"short normal", "vn 1 2\n" + kSquare + "f 1 2 3\n", "line 1: a normal needs three numbers"},
      {"NaN normal", kSquare + "vn 0 nan 1\nf 1//2 2//2 3//2\n",
       "line 7: a normal coordinate is not finite"},
      {"binary", "v 0 0 0\n\x01\x02\x03\xff garbage\n",
       "line 2: '?"
       "?"
       "?"
       "?' is not an OBJ statement (is this a text file?)"},
      {"megabyte line", longLine, "line 4: a face names vertex 4, but the file has 3 vertices"},
  };
  for (const auto& c : cases) {
    for (const int32_t threads : {1, 3}) {
      EXPECT_EQ(Refusal(c.file, InputFormat::Obj, threads), c.reason) << c.name;
    }
  }
}

}  // namespace
}  // namespace world3d
