// CopyFace: every field copied, and the index array never shared.
#include "world3d/mesh.h"

#include <gtest/gtest.h>

namespace world3d {
namespace {

// Checks CopyFace on a sample face whose fields are all set, comparing field by field. The same
// builder supplies the expected face again after a copy onto itself.
TFace SampleFace() {
  TFace face;
  face.Vertices = {4, 5, 6, 7};
  face.Center = {1, 2, 3};
  face.Normal = {0, 0, 1};
  face.Hue = 10;
  face.Lightness = 20;
  face.Saturation = 30;
  face.Smooth = true;
  return face;
}

void ExpectSameFace(const TFace& expected, const TFace& actual) {
  EXPECT_EQ(expected.Vertices, actual.Vertices);
  EXPECT_EQ(expected.Center, actual.Center);
  EXPECT_EQ(expected.Normal, actual.Normal);
  EXPECT_EQ(expected.Hue, actual.Hue);
  EXPECT_EQ(expected.Lightness, actual.Lightness);
  EXPECT_EQ(expected.Saturation, actual.Saturation);
  EXPECT_EQ(expected.Smooth, actual.Smooth);
}

TEST(CopyFace, CopiesEveryFieldIntoAnIndependentArray) {
  const TFace src = SampleFace();
  TFace dst;
  // Shorter than the source's four indices, so the copy has to change the array's size.
  dst.Vertices = {9, 9};
  CopyFace(src, dst);
  ExpectSameFace(src, dst);

  dst.Vertices[0] = 99;
  EXPECT_EQ(4, src.Vertices[0]);
}

TEST(CopyFace, EmptyIndexArrayCopiesEmpty) {
  TFace src = SampleFace();
  src.Vertices.clear();
  // Starts with four indices, so any left behind would show.
  TFace dst = SampleFace();
  CopyFace(src, dst);
  EXPECT_TRUE(dst.Vertices.empty());
}

TEST(CopyFace, OntoItselfKeepsTheFace) {
  TFace face = SampleFace();
  // Fails if the copy clears the target's array before it reads the source's.
  CopyFace(face, face);
  ExpectSameFace(SampleFace(), face);
}

}  // namespace
}  // namespace world3d
