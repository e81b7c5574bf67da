// The viewer's frame and model: the gradient's rows, the same frame on one
// thread and on several, the edges and the wireframe drawn where the model
// is, the up axis's quarter turns, and the screenshot's first free name.
#include "viewer/viewer_frame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "viewer/edge_lines.h"
#include "viewer/screenshot_name.h"
#include "viewer/viewer_model.h"

namespace world3d {
namespace {

// An octahedron: six corners, eight faces, counter-clockwise from outside.
std::shared_ptr<const TTriangleMesh> Octahedron() {
  TTriangleMeshData data;
  data.Positions = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  data.Indices = {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};
  return TTriangleMesh::Make(std::move(data), 1);
}

ViewerModel PlacedOctahedron() {
  ViewerModel model;
  std::string reason;
  EXPECT_TRUE(PlaceViewerModel(Octahedron(), "/some/folder/octa.stl", model, reason)) << reason;
  return model;
}

int CountOf(const TBitmap& frame, bool (*test)(const TBitmap&, int32_t, int32_t)) {
  int count = 0;
  for (int32_t y = 0; y < frame.Height(); ++y) {
    for (int32_t x = 0; x < frame.Width(); ++x) count += test(frame, x, y) ? 1 : 0;
  }
  return count;
}

bool NotGradient(const TBitmap& frame, int32_t x, int32_t y) {
  return (frame.Pixel(x, y) & 0xFFFFFF) != GradientRow(y, frame.Height());
}

TEST(ViewerFrame, GradientRunsFromTopToBottomInWholeSteps) {
  EXPECT_EQ(GradientTop, GradientRow(0, 300));
  EXPECT_EQ(GradientBottom, GradientRow(299, 300));
  EXPECT_EQ(GradientTop, GradientRow(0, 1));
  // Each channel falls (or stays) from row to row.
  for (int32_t y = 1; y < 300; ++y) {
    for (const int shift : {0, 8, 16}) {
      EXPECT_LE((GradientRow(y, 300) >> shift) & 0xFF, (GradientRow(y - 1, 300) >> shift) & 0xFF);
    }
  }
}

TEST(ViewerFrame, SameFrameOnOneThreadAndOnSeveralInEveryLook) {
  const ViewerModel model = PlacedOctahedron();
  EXPECT_EQ("octa.stl", model.Name);
  EXPECT_EQ("world3d - octa.stl - 8 triangles", ViewerTitle(model));
  const OrbitCamera camera({30, 20, 1}, ViewerModelRadius);
  ViewerLook edges;
  edges.Edges = true;
  ViewerLook wire;
  wire.Wireframe = true;
  ViewerLook phong;
  phong.Shading = TMeshShading::Phong;
  phong.SuperSampleKey = 2;
  for (const ViewerLook& look : {ViewerLook{}, edges, wire, phong}) {
    ViewerFrame plain(1), threaded(4);
    plain.SetModel(model);
    threaded.SetModel(model);
    TBitmap one, many;
    plain.Draw(camera, look, {160, 120}, one);
    threaded.Draw(camera, look, {160, 120}, many);
    ASSERT_EQ(160, one.Width());
    for (int32_t y = 0; y < 120; ++y) {
      ASSERT_EQ(0, std::memcmp(one.ScanLine(y), many.ScanLine(y), one.Stride())) << y;
    }
    // The model fills a good part of the frame, the corners show the gradient.
    EXPECT_GT(CountOf(one, NotGradient), look.Wireframe ? 300 : 2000);
    EXPECT_FALSE(NotGradient(one, 0, 0));
    EXPECT_FALSE(NotGradient(one, 159, 119));
  }
}

TEST(ViewerFrame, EdgesDrawDarkLinesOnTheModelAndTheWireframeLightOnes) {
  ViewerFrame frame(1);
  frame.SetModel(PlacedOctahedron());
  const OrbitCamera camera({30, 20, 1}, ViewerModelRadius);
  TBitmap shaded, edged, wired;
  ViewerLook look;
  frame.Draw(camera, look, {160, 120}, shaded);
  look.Edges = true;
  frame.Draw(camera, look, {160, 120}, edged);
  look.Wireframe = true;
  frame.Draw(camera, look, {160, 120}, wired);
  int edgePixels = 0, changedOffModel = 0;
  for (int32_t y = 0; y < 120; ++y) {
    for (int32_t x = 0; x < 160; ++x) {
      if (shaded.Pixel(x, y) == edged.Pixel(x, y)) continue;
      EXPECT_EQ(EdgeOverShadingColor, edged.Pixel(x, y) & 0xFFFFFF);
      ++edgePixels;
      // A silhouette's line may fall on a pixel beside the model whose
      // centre the surface does not cover; never farther off.
      bool besideModel = false;
      for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
          const int32_t nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < 160 && ny < 120 && NotGradient(shaded, nx, ny)) {
            besideModel = true;
          }
        }
      }
      changedOffModel += besideModel ? 0 : 1;
    }
  }
  EXPECT_GT(edgePixels, 100);
  EXPECT_EQ(0, changedOffModel);  // edges lie on the drawn model, or at its rim
  EXPECT_GT(CountOf(wired, [](const TBitmap& f, int32_t x, int32_t y) {
              return (f.Pixel(x, y) & 0xFFFFFF) == WireColor;
            }),
            100);
}

// The wheel's extremes never leave a blank frame: zoomed in a million
// notches at the model (towards its surface, found by SurfaceDepthAt) the
// surface fills the frame; zoomed out as far as it goes, the model is still
// a few pixels.
TEST(ViewerFrame, ExtremeZoomStillShowsTheModel) {
  ViewerFrame frame(1);
  frame.SetModel(PlacedOctahedron());
  const ViewFrame size{160, 120};
  const ViewerLook look;
  OrbitCamera in({30, 20, 1}, ViewerModelRadius);
  EXPECT_FALSE(frame.SurfaceDepthAt(in, look, size, 0, 0));  // the gradient: no surface
  for (int step = 0; step < 3; ++step) {
    in.ZoomAt(1e6, 70.5, 50.5, size, frame.SurfaceDepthAt(in, look, size, 70, 50));
  }
  EXPECT_EQ(MinDistanceFactor, in.View().Distance);
  TBitmap near, far;
  frame.Draw(in, look, size, near);
  EXPECT_EQ(160 * 120, CountOf(near, NotGradient));
  OrbitCamera out({30, 20, 1}, ViewerModelRadius);
  out.ZoomAt(-1e6, 70.5, 50.5, size, frame.SurfaceDepthAt(out, look, size, 70, 50));
  EXPECT_EQ(MaxDistanceFactor, out.View().Distance);
  frame.Draw(out, look, size, far);
  EXPECT_GT(CountOf(far, NotGradient), 0);
}

TEST(ViewerModel, UpAxisTurnsBringTheChosenAxisUp) {
  TMeshTransform identity;
  const auto apply = [](const TMeshTransform& t, double x, double y, double z) {
    std::array<double, 3> out{};
    for (int row = 0; row < 3; ++row) {
      out[row] = t.M[row][0] * x + t.M[row][1] * y + t.M[row][2] * z + t.M[row][3];
    }
    return out;
  };
  EXPECT_EQ((std::array<double, 3>{0, 1, 0}), apply(TurnedUp(identity, UpAxis::Y), 0, 1, 0));
  EXPECT_EQ((std::array<double, 3>{0, 1, 0}), apply(TurnedUp(identity, UpAxis::Z), 0, 0, 1));
  EXPECT_EQ((std::array<double, 3>{0, 1, 0}), apply(TurnedUp(identity, UpAxis::X), 1, 0, 0));
  // Each is a rotation (right-handed): X up sends Y to -X, Z up sends Y to -Z.
  EXPECT_EQ((std::array<double, 3>{-1, 0, 0}), apply(TurnedUp(identity, UpAxis::X), 0, 1, 0));
  EXPECT_EQ((std::array<double, 3>{0, 0, -1}), apply(TurnedUp(identity, UpAxis::Z), 0, 1, 0));
  EXPECT_EQ(UpAxis::Z, NextUpAxis(UpAxis::Y));
  EXPECT_EQ(UpAxis::X, NextUpAxis(UpAxis::Z));
  EXPECT_EQ(UpAxis::Y, NextUpAxis(UpAxis::X));
}

TEST(ViewerModel, RefusesAMeshWithoutAreaOrFaces) {
  TTriangleMeshData point;
  point.Positions = {{1, 1, 1}};
  point.Indices = {0, 0, 0};
  ViewerModel model;
  std::string reason;
  EXPECT_FALSE(PlaceViewerModel(TTriangleMesh::Make(std::move(point), 1), "p.obj", model, reason));
  EXPECT_EQ("every face of the file has zero area", reason);
}

TEST(ScreenshotName, FirstFreeNumberAfterTheModelsStem) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("world3d_shots_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  EXPECT_EQ((folder / "part-1.png").string(), NextScreenshotPath(folder.string(), "part.stl"));
  std::ofstream(folder / "part-1.png") << "x";
  std::ofstream(folder / "part-3.png") << "x";
  EXPECT_EQ((folder / "part-2.png").string(), NextScreenshotPath(folder.string(), "part.stl"));
  EXPECT_EQ((folder / "scan.v2-1.png").string(), NextScreenshotPath(folder.string(), "scan.v2.ply"));
  EXPECT_EQ((folder / "model-1.png").string(), NextScreenshotPath(folder.string(), ""));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace world3d
