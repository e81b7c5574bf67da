// The PLY reader: one mesh written as text, binary little-endian and binary
// big-endian, with float or double coordinates, byte or float colours,
// either list name and count type, and unknown elements and properties in
// between, reads the same every way; polygons are cut by the polygon rule
// keeping their face's number; malformed files are refused with a reason.
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "reader_files.h"

namespace world3d {
namespace {

using testing::Put;
using testing::ReadOk;
using testing::Refusal;

// Each test builds a whole PLY file in memory, runs the reader on its bytes and checks the mesh or
// the refusal text that comes back. PlyFile writes one fixed mesh in the form a TPlyVariant
// selects, while TextPly wraps a hand-written header and body for small text cases. The bytes then
// go to ReadOk, which fails the test if the reader refuses, or to Refusal, which hands back the
// reason. The tests share only constants and these builders, so they can run in any order.
enum class TBody { Text, Little, Big };

// Initialised by position in the tests, so the order of the fields matters. The name only labels a
// failure; PlyFile does not read it, which is why some tests pass an empty one.
struct TPlyVariant {
  const char* name;
  TBody body;
  bool doubles;      // x, y, z as double
  bool floatColors;  // red, green, blue as float 0..1
  // PlyFile writes a one-byte count for "uchar" and a four-byte int32 for any other text, so
  // another name must be a four-byte integer type.
  const char* countType;
  const char* listName;
};

// A unit square (a quad: face 0) and a concave pentagon (face 2) around a
// triangle (face 1), with a colour per vertex; an unknown element with a
// list before the faces, an unknown scalar and an unknown list in each.
std::string PlyFile(const TPlyVariant& v) {
  // Vertices 1, 2 and 4 are shared between faces. Vertex 7 at (3, 1.5) dips below its neighbours 6
  // and 8 at height 2, which is what makes the pentagon concave.
  const float places[][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0},    {0, 1, 0}, {2, 0, 0},
                             {4, 0, 0}, {4, 2, 0}, {3, 1.5f, 0}, {2, 2, 0}};
  // Vertex 5 has three different channels, so a swapped channel order shows up there.
  const uint8_t colors[][3] = {{255, 0, 0},    {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0},
                               {51, 102, 153}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  const std::vector<std::vector<int>> faces = {{0, 1, 2, 3}, {1, 4, 2}, {4, 5, 6, 7, 8}};
  const std::string coordinate = v.doubles ? "double" : "float";
  const std::string channel = v.floatColors ? "float" : "uchar";
  std::string bytes = std::string("ply\nformat ") +
                      (v.body == TBody::Text     ? "ascii"
                       : v.body == TBody::Little ? "binary_little_endian"
                                                 : "binary_big_endian") +
                      " 1.0\ncomment made by the reader tests\n";
  // The short between x and y keeps the coordinates from lying side by side. A binary vertex takes
  // 4+2+4+4+3 = 17 bytes with floats and byte colours, and 8+2+8+8+12 = 38 with doubles and float
  // colours.
  bytes += "element vertex 9\nproperty " + coordinate + " x\nproperty short unknown\nproperty " +
           coordinate + " y\nproperty " + coordinate + " z\nproperty " + channel +
           " red\nproperty " + channel + " green\nproperty " + channel + " blue\n";
  // The list gives these records no fixed size in the header, so a reader has to walk each one to
  // find where the faces begin.
  bytes += "element unknown 2\nproperty list uchar int things\nproperty float weight\n";
  bytes += std::string("element face 3\nproperty uchar flags\nproperty list ") + v.countType +
           " int " + v.listName + "\nproperty list uchar float texcoord\nend_header\n";
  const bool big = v.body == TBody::Big;
  // In a binary body the type of the argument decides how many bytes are written, so the casts at
  // the calls must match the types declared in the header. In text, to_string promotes a uint8_t
  // to int, so 255 comes out as digits and not as a character.
  const auto number = [&](auto value) {
    if (v.body == TBody::Text) {
      bytes += std::to_string(value) + " ";
    } else {
      Put(bytes, value, big);
    }
  };
  const auto count = [&](int n) {
    if (std::string(v.countType) == "uchar") {
      number(uint8_t(n));
    } else {
      number(int32_t(n));
    }
  };
  // Ends the line in text only; an extra byte in a binary body would shift everything after it.
  const auto endRecord = [&] {
    if (v.body == TBody::Text) bytes += "\n";
  };
  for (int i = 0; i < 9; ++i) {
    const auto coordinateValue = [&](float c) { v.doubles ? number(double(c)) : number(c); };
    coordinateValue(places[i][0]);
    number(int16_t(-7));
    coordinateValue(places[i][1]);
    coordinateValue(places[i][2]);
    for (const uint8_t c : colors[i]) v.floatColors ? number(float(c) / 255.0f) : number(c);
    endRecord();
  }
  // Each binary record is 1 + 2*4 + 4 = 13 bytes: a count of two, two ints and the weight.
  for (int i = 0; i < 2; ++i) {
    number(uint8_t(2));
    number(int32_t(i));
    number(int32_t(i + 1));
    number(0.5f);
    endRecord();
  }
  // The order follows the header: flags, the corner list, then a texcoord list holding one float.
  // That float is the last thing in the file, which the truncation case relies on.
  for (const auto& face : faces) {
    number(uint8_t(1));
    count(int(face.size()));
    for (const int index : face) number(int32_t(index));
    number(uint8_t(1));
    number(0.25f);
    endRecord();
  }
  return bytes;
}

TEST(PlyReader, EveryBodyAndTypeReadsTheSameMesh) {
  const TPlyVariant variants[] = {
      {"text", TBody::Text, false, false, "uchar", "vertex_indices"},
      {"text doubles float colours", TBody::Text, true, true, "int", "vertex_index"},
      {"little", TBody::Little, false, false, "uchar", "vertex_indices"},
      {"little doubles", TBody::Little, true, false, "int", "vertex_index"},
      {"big", TBody::Big, false, false, "uchar", "vertex_indices"},
      {"big doubles float colours", TBody::Big, true, true, "int", "vertex_indices"},
  };
  // Read on one thread and checked by hand below; the other variants are then only compared with
  // it.
  const TTriangleMeshData reference = ReadOk(PlyFile(variants[0]), InputFormat::Ply);
  // The quad is convex: the fan from its first corner. The pentagon is
  // concave at (3, 1.5): ear-clipped into three triangles.
  EXPECT_EQ(reference.Positions.size(), 9u);
  EXPECT_EQ(reference.Positions[6], (TPoint3f{4, 2, 0}));
  EXPECT_EQ(reference.Indices,
            (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 1, 4, 2, 8, 4, 5, 5, 6, 7, 5, 7, 8}));
  // One number per triangle, not per face: two from the quad, one from the triangle and three from
  // the pentagon.
  EXPECT_EQ(reference.FaceNumbers, (std::vector<uint32_t>{0, 0, 1, 2, 2, 2}));
  ASSERT_EQ(reference.VertexColors.size(), 9u);
  // 51, 102, 153 is 0x33, 0x66, 0x99, with red in the highest of the three bytes.
  EXPECT_EQ(reference.VertexColors[5], 0x336699u);
  EXPECT_TRUE(reference.FaceColors.empty());
  for (const TPlyVariant& variant : variants) {
    SCOPED_TRACE(variant.name);
    testing::ExpectSameMesh(ReadOk(PlyFile(variant), InputFormat::Ply), reference);
  }
}

TEST(PlyReader, TheUpAxisCanBeChosen) {
  const std::string file = PlyFile({"", TBody::Little, false, false, "uchar", "vertex_indices"});
  // Vertex 6 is (4, 2, 0) in the file. With Z up, (x, y, z) becomes (x, z, -y); with X up, the
  // file's x lands in Y.
  EXPECT_EQ(ReadOk(file, InputFormat::Ply, 1, UpAxis::Z).Positions[6], (TPoint3f{4, 0, -2}));
  EXPECT_EQ(ReadOk(file, InputFormat::Ply, 1, UpAxis::X).Positions[6], (TPoint3f{2, 4, -0.0f}));
}

// The header must end with a newline, since end_header is appended straight after it.
std::string TextPly(const std::string& header, const std::string& body) {
  return "ply\nformat ascii 1.0\n" + header + "end_header\n" + body;
}

const std::string kTriangleHeader =
    "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
    "element face 1\nproperty list uchar int vertex_indices\n";

TEST(PlyReader, MalformedFilesAreRefusedWithTheirReason) {
  std::string littleTruncated =
      PlyFile({"", TBody::Little, false, false, "uchar", "vertex_indices"});
  // Cuts into the closing float of face 2, leaving all earlier records whole.
  littleTruncated.resize(littleTruncated.size() - 3);
  std::string negativeList = "ply\nformat binary_little_endian 1.0\n" +
                             kTriangleHeader.substr(0, kTriangleHeader.find("property list")) +
                             "property list char int vertex_indices\nend_header\n";
  // Three vertices of three floats, so that the count byte of face 0 comes next.
  for (int i = 0; i < 9; ++i) Put(negativeList, 0.0f);
  // Declared as char, the byte is -3; taken as unsigned it would be 253.
  Put<int8_t>(negativeList, -3);
  const struct {
    const char* name;
    std::string file;
    std::string reason;
  } cases[] = {
      {"not ply", "plx\n", "it does not start with the line 'ply'"},
      {"unknown format", "ply\nformat binary_middle_endian 1.0\nend_header\n",
       "PLY header line 2: unknown format 'binary_middle_endian'"},
      {"no end", "ply\nformat ascii 1.0\nelement vertex 3\n",
       "the file ends inside its PLY header"},
      {"bad type", "ply\nformat ascii 1.0\nelement vertex 1\nproperty quad x\nend_header\n",
       "PLY header line 4: unknown property type 'quad'"},
      {"no vertices", TextPly("element face 0\n", ""), "its PLY header declares no vertex element"},
      {"no z", TextPly("element vertex 1\nproperty float x\nproperty float y\n", "0 0\n"),
       "its vertex element lacks a scalar x, y or z"},
      {"no faces",
       TextPly(kTriangleHeader.substr(0, kTriangleHeader.find("element face")), "0 0 0\n"),
       "the file holds no faces"},
      {"count past the file",
       TextPly("element vertex 4000000000\nproperty float x\nproperty float y\nproperty float "
               "z\nelement face 1\nproperty list uchar int vertex_indices\n",
               "0 0 0\n"),
       "its header declares 4000000000 vertex elements, more than the 6 bytes after its header can "
       "hold"},
      {"text truncated", TextPly(kTriangleHeader, "0 0 0\n1 0 0\n0 1 0\n"),
       "the file ends after 3 of the 4 records its header declares"},
      {"text index out of range", TextPly(kTriangleHeader, "0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n"),
       "line 13: face 0 names vertex 3, but the file has 3 vertices"},
      {"text negative index", TextPly(kTriangleHeader, "0 0 0\n1 0 0\n0 1 0\n3 0 -1 2\n"),
       "line 13: face 0 names vertex -1, but the file has 3 vertices"},
      {"text NaN", TextPly(kTriangleHeader, "0 0 0\n1 nan 0\n0 1 0\n3 0 1 2\n"),
       "line 11: vertex 1 has a coordinate that is not finite"},
      {"text double past float", TextPly(kTriangleHeader, "0 0 0\n1 1e300 0\n0 1 0\n3 0 1 2\n"),
       "line 11: vertex 1 has a coordinate that is not finite"},
      {"text not a number", TextPly(kTriangleHeader, "0 0 0\n1 zero 0\n0 1 0\n3 0 1 2\n"),
       "line 11: vertex 1: 'zero' is not a number of its property y"},
      {"text short face", TextPly(kTriangleHeader, "0 0 0\n1 0 0\n0 1 0\n3 0 1\n"),
       "line 13: face 0: the line ends before its property vertex_indices"},
      {"binary truncated", littleTruncated, "face 2: the file ends inside it"},
      {"binary negative list", negativeList, "face 0: a list has a negative length"},
  };
  for (const auto& c : cases) {
    // The wording must not depend on the thread count. Refusal also checks that no positions or
    // indices are left in the mesh.
    for (const int32_t threads : {1, 3}) {
      EXPECT_EQ(Refusal(c.file, InputFormat::Ply, threads), c.reason) << c.name;
    }
  }
}

// The file's own normals are kept, turned upright as the positions are;
// one that is not finite is refused like a coordinate.
TEST(PlyReader, NormalsAreTheFilesOwn) {
  const std::string header =
      "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
      "property float nx\nproperty float ny\nproperty float nz\n"
      "element face 1\nproperty list uchar int vertex_indices\n";
  // Vertex 1 has a unit normal with unequal y and z, so the turn to (0, 0.8, -0.6) below can be
  // told from no turn at all.
  const std::string file = TextPly(header, "0 0 0 0 0 1\n1 0 0 0 0.6 0.8\n0 1 0 0 0 1\n3 0 1 2\n");
  const TTriangleMeshData read = ReadOk(file, InputFormat::Ply);
  EXPECT_EQ(read.Normals, (std::vector<TPoint3f>{{0, 0, 1}, {0, 0.6f, 0.8f}, {0, 0, 1}}));
  const TTriangleMeshData upright = ReadOk(file, InputFormat::Ply, 1, UpAxis::Z);
  EXPECT_EQ(upright.Normals[1], (TPoint3f{0, 0.8f, -0.6f}));
  // A file without normals gives an empty list; none are computed from the faces.
  EXPECT_TRUE(ReadOk(TextPly(kTriangleHeader, "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"),
                     InputFormat::Ply)
                  .Normals.empty());
  EXPECT_EQ(Refusal(TextPly(header, "0 0 0 0 0 1\n1 0 0 nan 0 1\n0 1 0 0 0 1\n3 0 1 2\n"),
                    InputFormat::Ply),
            "line 14: vertex 1 has a normal that is not finite");
}

// Texture coordinates under each name they go by.
TEST(PlyReader, TextureCoordinatesUnderEveryName) {
  for (const auto& [u, v] : {std::pair{"u", "v"}, std::pair{"s", "t"},
                             std::pair{"texture_u", "texture_v"}}) {
    const std::string header = std::string("element vertex 3\nproperty float x\nproperty float y\n"
                                           "property float z\nproperty float ") +
                               u + "\nproperty float " + v +
                               "\nelement face 1\nproperty list uchar int vertex_indices\n";
    // The u and v values differ at vertices 1 and 2, so a swapped or flipped pair would fail the
    // comparison.
    const TTriangleMeshData read =
        ReadOk(TextPly(header, "0 0 0 0 0\n1 0 0 1 0.5\n0 1 0 0.25 1\n3 0 1 2\n"), InputFormat::Ply);
    EXPECT_EQ(read.TexCoords, (std::vector<TTexCoord>{{0, 0}, {1, 0.5f}, {0.25f, 1}})) << u;
    EXPECT_TRUE(read.Materials.empty()) << u;
  }
  // "comment TextureFile NAME" names the image they read: one material.
  const std::string header =
      "comment made by hand\ncomment TextureFile maps/wood grain.png \r\n"
      "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
      "property float s\nproperty float t\nelement face 1\nproperty list uchar int vertex_indices\n";
  // The space inside the file name must survive, while the trailing space and carriage return must
  // go. The ordinary comment before it adds no material.
  const TTriangleMeshData read =
      ReadOk(TextPly(header, "0 0 0 0 0\n1 0 0 1 0\n0 1 0 0 1\n3 0 1 2\n"), InputFormat::Ply);
  // An assertion that stops the test, because the next line indexes the first material.
  ASSERT_EQ(read.Materials.size(), 1u);
  EXPECT_EQ(read.Materials[0].BaseColorTextureFile, "maps/wood grain.png");
}

TEST(PlyReader, WrongByteOrderIsRefusedNotMisread) {
  // A little-endian file declared big-endian: the counts and indices turn
  // into huge numbers, refused as such.
  std::string file = PlyFile({"", TBody::Little, false, false, "int", "vertex_indices"});
  // The three spaces pad the new name to the 20 characters of the old one, so the file keeps its
  // length.
  file.replace(file.find("binary_little_endian"), 20, "binary_big_endian   ");
  const std::string reason = Refusal(file, InputFormat::Ply);
  EXPECT_FALSE(reason.empty());
  // The swapped coordinates are still finite and the unknown element's counts are single bytes, so
  // reading gets as far as the faces. There the int count 4 reads as 0x04000000, or 67,108,864,
  // and the reason must begin with that face.
  EXPECT_TRUE(reason.find("face 0") == 0) << reason;
}

}  // namespace
}  // namespace world3d
