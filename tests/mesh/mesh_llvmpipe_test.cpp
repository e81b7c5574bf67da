// Coverage against llvmpipe's (through OSMesa, tests/support/gl_reference.h):
// the same camera-space triangles through the GL projection that matches
// TMeshCamera; a pixel is covered where its one sample is. The two
// rasterisers snap corners alike (8 sub-pixel bits) but round their
// projections apart, and break ties on edges through pixel centres by their
// own rules (GL's window is Y up): they must agree on >= 99.9% of pixels.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>

#include "bridge/model_to_mesh.h"
#include "camera_to_gl.h"
#include "mesh_shapes.h"
#include "support/gl_reference.h"
#include "world3d/builders.h"
#include "world3d/model.h"

namespace world3d {
namespace {

using namespace mesh_test;

double Agreement(const TTriangleMesh& mesh, const TMeshCamera& cam, int32_t w, int32_t h,
                 int64_t* covered) {
  // Camera-space corners.
  std::vector<testing::ReferenceTriangle> tris;
  for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
    testing::ReferenceTriangle tri;
    for (int k = 0; k < 3; ++k) {
      tri.Corners[k] = CameraSpace(cam, mesh.Positions()[mesh.Indices()[3 * t + k]]);
    }
    tri.Color = {255, 255, 255, 255};
    tris.push_back(tri);
  }
  testing::GLReference gl(w, h);
  const std::vector<uint8_t>& pixels = gl.Draw(tris, GLProjection(cam, w, h));

  TMeshRenderer r;
  std::shared_ptr<const TTriangleMesh> held(&mesh, [](const TTriangleMesh*) {});
  r.AddMesh(held);
  r.Camera = cam;
  Frame ours = Draw(r, w, h);
  int64_t same = 0;
  *covered = 0;
  for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
    const bool theirs = pixels[4 * i + 3] != 0;
    const bool mine = ours.alpha[i] != 0;
    same += theirs == mine;
    *covered += mine;
  }
  return double(same) / double(std::size_t(w) * h);
}

TEST(MeshLlvmpipe, CoverageAgreesOnSpheresBoxesAndSlivers) {
  T3DModel geo;
  BuildGeoSphere(&geo, Icosahedron, 5, 1.0, 0x30A0F0, true, false);
  struct View {
    std::shared_ptr<const TTriangleMesh> mesh;
    std::array<double, 3> eye;
    double f;
  };
  const View views[] = {{Make(UvSphere(250, 201)), {0.3, 0.7, 3.1}, 300.0},
                        {TTriangleMesh::Make(ModelToMeshData(geo)), {-1.1, 2.2, 2.0}, 250.0},
                        {Make(Box(1, 0.7, 0.5)), {2.1, 1.6, 2.7}, 200.0},
                        {Make(Fan(1000, 1.0f)), {0.2, -0.15, 2.5}, 250.0}};
  for (const View& v : views) {
    const int32_t w = 400, h = 300;
    int64_t covered = 0;
    const double agree = Agreement(*v.mesh, LookAt(v.eye, {0, 0, 0}, w, h, v.f), w, h, &covered);
    EXPECT_GT(covered, 10000);
    EXPECT_GE(agree, 0.999) << v.mesh->TriangleCount();
    std::printf("%zu triangles: %lld pixels covered, %.5f%% agree with llvmpipe\n",
                v.mesh->TriangleCount(), (long long)covered, 100.0 * agree);
  }
}

}  // namespace
}  // namespace world3d
