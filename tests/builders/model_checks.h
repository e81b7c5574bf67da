// Checks the builder tests share: a model with a value of its own in every
// field, bit-for-bit comparison of whole models (a refused build must change
// nothing), and the mesh properties the builders promise.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include "world3d/model.h"
#include "world3d/vector.h"

namespace world3d::testing {

inline uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value); }

inline void ExpectSameBits(const TVector& actual, const TVector& expected) {
  EXPECT_EQ(Bits(actual.X), Bits(expected.X)) << actual.X << " vs " << expected.X;
  EXPECT_EQ(Bits(actual.Y), Bits(expected.Y)) << actual.Y << " vs " << expected.Y;
  EXPECT_EQ(Bits(actual.Z), Bits(expected.Z)) << actual.Z << " vs " << expected.Z;
}

// A model no builder makes: every field of every record holds its own value.
inline T3DModel SampleModel() {
  T3DModel model;
  model.Vertices.resize(3);
  for (size_t i = 0; i < 3; ++i) {
    const double d = static_cast<double>(i);
    TVertex& vertex = model.Vertices[i];
    vertex.Position = {d, 2 * d + 0.25, -3 * d};
    vertex.ViewPos = {d + 0.5, d, 7.0};
    vertex.Normal = {0.0, 0.0, d + 1};
    vertex.Done = true;
    vertex.Intensity = static_cast<uint8_t>(40 + i);
    vertex.ScreenX = 1.5f + static_cast<float>(i);
    vertex.ScreenY = -2.5f;
  }
  model.Faces.resize(1);
  TFace& face = model.Faces[0];
  face.Vertices = {0, 1, 2};
  face.Center = {0.1, 0.2, 0.3};
  face.Normal = {0.0, 1.0, 0.0};
  face.Hue = 11;
  face.Lightness = 22;
  face.Saturation = 33;
  face.Smooth = true;
  model.Edges = {{0, 1}, {1, 2}, {2, 0}};
  model.BoundingSphere = {{1.0, 2.0, 3.0}, 4.0};
  model.Pivot = {5.0, 6.0, 7.0};
  model.Color = 0x123456;
  return model;
}

inline void ExpectSameModel(const T3DModel& actual, const T3DModel& expected) {
  ASSERT_EQ(actual.Vertices.size(), expected.Vertices.size());
  for (size_t i = 0; i < actual.Vertices.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "vertex " << i);
    const TVertex& a = actual.Vertices[i];
    const TVertex& e = expected.Vertices[i];
    ExpectSameBits(a.Position, e.Position);
    ExpectSameBits(a.ViewPos, e.ViewPos);
    ExpectSameBits(a.Normal, e.Normal);
    EXPECT_EQ(a.Done, e.Done);
    EXPECT_EQ(a.Intensity, e.Intensity);
    EXPECT_EQ(std::bit_cast<uint32_t>(a.ScreenX), std::bit_cast<uint32_t>(e.ScreenX));
    EXPECT_EQ(std::bit_cast<uint32_t>(a.ScreenY), std::bit_cast<uint32_t>(e.ScreenY));
  }
  EXPECT_EQ(actual.Edges, expected.Edges);
  ASSERT_EQ(actual.Faces.size(), expected.Faces.size());
  for (size_t i = 0; i < actual.Faces.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "face " << i);
    const TFace& a = actual.Faces[i];
    const TFace& e = expected.Faces[i];
    EXPECT_EQ(a.Vertices, e.Vertices);
    ExpectSameBits(a.Center, e.Center);
    ExpectSameBits(a.Normal, e.Normal);
    EXPECT_EQ(a.Hue, e.Hue);
    EXPECT_EQ(a.Lightness, e.Lightness);
    EXPECT_EQ(a.Saturation, e.Saturation);
    EXPECT_EQ(a.Smooth, e.Smooth);
  }
  ExpectSameBits(actual.BoundingSphere.Center, expected.BoundingSphere.Center);
  EXPECT_EQ(Bits(actual.BoundingSphere.Radius), Bits(expected.BoundingSphere.Radius));
  ExpectSameBits(actual.Pivot, expected.Pivot);
  EXPECT_EQ(actual.Color, expected.Color);
}

// Every directed edge of the faces occurs once and its reverse once: the
// mesh is closed and all faces run the same way round.
inline void ExpectClosedAndConsistentlyWound(const T3DModel& model) {
  std::map<std::pair<int32_t, int32_t>, int> directed;
  for (const TFace& face : model.Faces) {
    const size_t n = face.Vertices.size();
    for (size_t j = 0; j < n; ++j) ++directed[{face.Vertices[j], face.Vertices[(j + 1) % n]}];
  }
  for (const auto& [edge, count] : directed) {
    EXPECT_EQ(count, 1) << edge.first << "->" << edge.second;
    EXPECT_EQ(directed.count({edge.second, edge.first}), 1u) << edge.first << "->" << edge.second;
  }
}

// The edge list holds each distinct edge of the faces exactly once (in
// either direction) and nothing else.
inline void ExpectEdgesAreFaceEdgesOnce(const T3DModel& model) {
  auto undirected = [](int32_t a, int32_t b) { return a < b ? std::pair(a, b) : std::pair(b, a); };
  std::map<std::pair<int32_t, int32_t>, int> listed;
  for (const TEdge& edge : model.Edges) ++listed[undirected(edge.V1, edge.V2)];
  std::map<std::pair<int32_t, int32_t>, int> ofFaces;
  for (const TFace& face : model.Faces) {
    const size_t n = face.Vertices.size();
    for (size_t j = 0; j < n; ++j) {
      ofFaces[undirected(face.Vertices[j], face.Vertices[(j + 1) % n])] = 1;
    }
  }
  EXPECT_EQ(listed, ofFaces);
}

// For a solid centred on the origin: every face normal points away from it.
inline void ExpectNormalsOutward(const T3DModel& model) {
  for (size_t f = 0; f < model.Faces.size(); ++f) {
    EXPECT_GT(DotProduct(model.Faces[f].Normal, model.Faces[f].Center), 0.0) << "face " << f;
  }
}

}  // namespace world3d::testing
