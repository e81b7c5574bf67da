// A stack of views drawn one per thread gives each view's pixels exactly as
// drawn alone, for several thread counts.
#include "mesh_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "camera_pose.h"

namespace world3d::python {
namespace {

// An octahedron of radius 1 with a colour per face.
std::shared_ptr<const TTriangleMesh> Octahedron() {
  TTriangleMeshData data;
  data.Positions = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  data.Indices = {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};
  // Face 7 gets 0xF9A771: no channel carries into the next over the eight steps, so each face
  // keeps a colour of its own.
  for (uint32_t f = 0; f < 8; ++f) data.FaceColors.push_back(0x203040 + f * 0x1F1107);
  return TTriangleMesh::Make(std::move(data));
}

// Camera i stands at angle 2*pi*i/count and is raised by 0.4*i/count, so for seven cameras the
// heights run from 0 to about 0.34 and no two poses agree; a view written to the wrong slot would
// show.
std::vector<TMeshCamera> Circle(int count, int32_t w, int32_t h) {
  std::vector<TMeshCamera> cameras;
  for (int i = 0; i < count; ++i) {
    const double a = 2 * std::numbers::pi * i / count, c = std::cos(a), s = std::sin(a);
    // Camera-to-world: on a circle of radius 3 in XZ, looking at the origin.
    const double pose[16] = {c, 0, s, 3 * s, 0, 1, 0, 0.4 * i / count, -s, 0, c, 3 * c, 0, 0, 0, 1};
    cameras.push_back(CameraFromGlPose(pose, IntrinsicsFromFov(50, w, h), 0.01));
  }
  return cameras;
}

struct Frames {
  std::vector<uint8_t> Color;
  std::vector<float> Depth;
  std::vector<int32_t> MeshId;
  std::vector<int64_t> FaceId;
};

// Both modes fill the same layout, views back to back, so their results compare directly. The size
// here has to match the one the cameras were built with.
Frames Draw(int32_t threads, const std::vector<TMeshCamera>& cameras, bool stacked) {
  const int32_t w = 37, h = 29;
  const std::size_t px = std::size_t(w) * h;
  MeshViews views(w, h, threads);
  views.Settings.Supersampling = 2;
  views.Add(Octahedron(), {}, 7);
  // The arrays get their full size before pointers into them are taken, since growing them later
  // would leave the pointers dangling. A view has 37 * 29 = 1073 pixels, so view 2 starts at byte
  // 8584 of Color and at element 2146 of the others.
  Frames f{std::vector<uint8_t>(4 * px * cameras.size()), std::vector<float>(px * cameras.size()),
           std::vector<int32_t>(px * cameras.size()), std::vector<int64_t>(px * cameras.size())};
  std::vector<ViewArrays> out;
  for (std::size_t v = 0; v < cameras.size(); ++v) {
    out.push_back({f.Color.data() + 4 * px * v, f.Depth.data() + px * v,
                   f.MeshId.data() + px * v, f.FaceId.data() + px * v});
  }
  if (stacked) {
    views.Render(cameras, out);
  } else {
    for (std::size_t v = 0; v < cameras.size(); ++v) views.Render({cameras[v]}, {out[v]});
  }
  return f;
}

TEST(MeshViews, StackEqualsSingleViewsForAnyThreadCount) {
  const auto cameras = Circle(7, 37, 29);
  const Frames reference = Draw(1, cameras, false);
  // Without a pixel of mesh 7 in the reference, empty pictures would all be equal and the
  // comparisons below would prove nothing.
  EXPECT_NE(std::count(reference.MeshId.begin(), reference.MeshId.end(), 7), 0);
  for (int32_t threads : {1, 2, 3, 8}) {
    for (bool stacked : {false, true}) {
      const Frames got = Draw(threads, cameras, stacked);
      EXPECT_EQ(got.Color, reference.Color) << threads << " threads, stacked " << stacked;
      // Compared as bytes: == on floats would take 0.0 and -0.0 as equal and a NaN as different
      // from itself.
      EXPECT_EQ(0, std::memcmp(got.Depth.data(), reference.Depth.data(),
                               got.Depth.size() * sizeof(float)));
      EXPECT_EQ(got.MeshId, reference.MeshId);
      EXPECT_EQ(got.FaceId, reference.FaceId);
    }
  }
}

}  // namespace
}  // namespace world3d::python
