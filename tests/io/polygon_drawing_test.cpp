// Concave polygons read from a file and drawn face-on in the flat, Gouraud
// and Phong modes: every pixel well inside the polygon is drawn and none
// well outside it, so no piece reaches over a notch and none is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/model_file.h"
#include "support/message_recorder.h"
#include "support/scratch_folder.h"
#include "world3d/world.h"

namespace world3d {
namespace {

constexpr uint32_t kBackground = 0xAB070707u;
constexpr int32_t kSide = 200;
// Pixels whose centre is nearer an edge than this are not judged: the
// rounding rules at edges are the renderer's own and tested there.
constexpr double kMargin = 2.0;

struct TPoint2D {
  double X, Y;
};

// Even-odd: whether p lies inside the outline.
bool Inside(const std::vector<TPoint2D>& outline, TPoint2D p) {
  bool inside = false;
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const TPoint2D& a = outline[i];
    const TPoint2D& b = outline[j];
    if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < (b.X - a.X) * (p.Y - a.Y) / (b.Y - a.Y) + a.X) {
      inside = !inside;
    }
  }
  return inside;
}

double DistanceToOutline(const std::vector<TPoint2D>& outline, TPoint2D p) {
  double nearest = INFINITY;
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const TPoint2D& a = outline[j];
    const TPoint2D& b = outline[i];
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double t = std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    nearest = std::min(nearest, std::hypot(p.X - a.X - t * dx, p.Y - a.Y - t * dy));
  }
  return nearest;
}

// One polygon in the file's XY plane, wound counter-clockwise, so that it
// faces a viewer on the file's +Z side.
struct TFileCase {
  const char* name;
  std::vector<TPoint2D> corners;
};

std::string ObjOf(const std::vector<TPoint2D>& corners) {
  std::ostringstream obj;
  obj.precision(17);
  for (const TPoint2D& c : corners) obj << "v " << c.X << ' ' << c.Y << " 0\n";
  obj << 'f';
  for (size_t i = 1; i <= corners.size(); ++i) obj << ' ' << i;
  obj << '\n';
  return obj.str();
}

std::vector<TPoint2D> StarCorners() {
  std::vector<TPoint2D> star;
  for (int k = 0; k < 10; ++k) {
    const double r = k % 2 == 0 ? 3.0 : 1.2;
    star.push_back({r * std::cos(M_PI * k / 5), r * std::sin(M_PI * k / 5)});
  }
  return star;
}

class PolygonDrawing : public ::testing::Test {
 protected:
  // Loads the polygon as the programs do, scaled to radius 60, seen from
  // 600 units in front with a focal length of 600: about 60 pixels round
  // the centre of a 200 x 200 frame.
  void Load(const TFileCase& c) {
    const std::string path = folder_.File("polygon.obj");
    std::ofstream(path) << ObjOf(c.corners);
    ModelList models;
    std::string error;
    ASSERT_TRUE(LoadModelFile(path, 60.0, LoadBudget{uint64_t{1} << 30}, models, error)) << error;
    world_ = std::make_unique<T3DWorld>();
    world_->Models = std::move(models);
    world_->SetViewport({0, 0, kSide, kSide});
    world_->Camera.Position = MakeVector(0, 0, -600);
    world_->Camera.FocalLength = 600;
    world_->Camera.Near = 100;
    world_->Camera.SetupFrustum();
    world_->LightPos = MakeVector(0, 0, -600);
    world_->Diffuse = 140;
    world_->Ambient = 75;
  }

  // The file's corners where the renderer put them on the frame: the
  // loader's placing (bounding-box centre, scale to the radius, Y up turned
  // to Y down) matched to the model's projected vertices.
  std::vector<TPoint2D> ScreenOutline(const std::vector<TPoint2D>& corners) const {
    double low[2] = {INFINITY, INFINITY}, high[2] = {-INFINITY, -INFINITY};
    for (const TPoint2D& c : corners) {
      low[0] = std::min(low[0], c.X), high[0] = std::max(high[0], c.X);
      low[1] = std::min(low[1], c.Y), high[1] = std::max(high[1], c.Y);
    }
    const double cx = (low[0] + high[0]) / 2, cy = (low[1] + high[1]) / 2;
    double farthest = 0;
    for (const TPoint2D& c : corners) farthest = std::max(farthest, std::hypot(c.X - cx, c.Y - cy));
    std::vector<TPoint2D> outline;
    for (const TPoint2D& c : corners) {
      const double x = (c.X - cx) * 60.0 / farthest, y = -(c.Y - cy) * 60.0 / farthest;
      const TVertex* match = nullptr;
      for (const TVertex& v : world_->Models[0]->Vertices) {
        // The importer reads coordinates as floats; corners lie far apart.
        if (std::fabs(v.Position.X - x) < 1e-3 && std::fabs(v.Position.Y - y) < 1e-3) match = &v;
      }
      EXPECT_NE(nullptr, match);
      if (match != nullptr) outline.push_back({match->ScreenX, match->ScreenY});
    }
    return outline;
  }

  testing::ScratchFolder folder_;
  std::unique_ptr<T3DWorld> world_;
};

TEST_F(PolygonDrawing, ConcavePolygonsFromAFileCoverExactlyTheirOutline) {
  const std::vector<TFileCase> cases = {
      {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
      {"notched pentagon", {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}}},
      {"ten-corner star", StarCorners()},
  };
  enum class Mode { Flat, Gouraud, Phong };
  for (const TFileCase& c : cases) {
    for (Mode mode : {Mode::Flat, Mode::Gouraud, Mode::Phong}) {
      SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(int(mode)));
      testing::MessageRecorder messages;
      Load(c);
      if (HasFatalFailure()) return;
      for (TFace& face : world_->Models[0]->Faces) face.Smooth = mode != Mode::Flat;
      world_->Phong = mode == Mode::Phong;
      for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) world_->Bitmap.SetPixelValue(x, y, kBackground);
      }
      world_->Render();
      EXPECT_TRUE(messages.Texts().empty());

      const std::vector<TPoint2D> outline = ScreenOutline(c.corners);
      ASSERT_EQ(c.corners.size(), outline.size());
      int inside = 0, missing = 0, stray = 0;
      for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
          const TPoint2D centre{x + 0.5, y + 0.5};
          if (DistanceToOutline(outline, centre) < kMargin) continue;
          const bool drawn = world_->Bitmap.Pixel(x, y) != kBackground;
          if (Inside(outline, centre)) {
            ++inside;
            missing += !drawn;
          } else {
            stray += drawn;
          }
        }
      }
      EXPECT_GT(inside, 1000);
      EXPECT_EQ(0, missing) << "pixels inside the polygon not drawn";
      EXPECT_EQ(0, stray) << "pixels outside the polygon drawn";
    }
  }
}

}  // namespace
}  // namespace world3d
