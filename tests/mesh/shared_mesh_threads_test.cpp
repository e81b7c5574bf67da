// One mesh drawn by renderers on several threads at once (also in the
// ThreadSanitizer program).
#include <gtest/gtest.h>

#include <thread>

#include "mesh_shapes.h"

namespace world3d {
namespace {

using namespace mesh_test;

TEST(MeshThreads, OneMeshSharedByRenderersOnSeveralThreads) {
  auto sphere = Make(UvSphere(120, 61));
  auto setup = [&](TMeshRenderer& r, int32_t i) {
    r.AddMesh(sphere, {}, i);
    TMeshTransform moved;
    moved.M[0][3] = 1.5;
    r.AddMesh(sphere, moved, 100 + i);
    r.Camera = LookAt({0.5, 0.4, 4.0}, {0.5, 0, 0}, 120, 90, 100.0);
    // Shading repeats at i = 3, but supersampling is then 2 instead of 1, so all four setups
    // differ.
    r.Shading = TMeshShading(i % 3);
    r.Threads = 2;
    r.Supersampling = i % 2 ? 2 : 1;
  };
  std::vector<Frame> expected(4);
  for (int32_t i = 0; i < 4; ++i) {
    TMeshRenderer r;
    setup(r, i);
    // Must follow setup, which sets 2 threads; the reference frames are drawn one after another on
    // a single thread.
    r.Threads = 1;
    expected[i] = Draw(r, 120, 90);
  }
  std::vector<Frame> got(4);
  std::vector<std::thread> threads;
  for (int32_t i = 0; i < 4; ++i) {
    // i is captured by value because the loop goes on changing it. Each thread writes only its own
    // element of the presized vector.
    threads.emplace_back([&, i] {
      TMeshRenderer r;
      setup(r, i);
      for (int k = 0; k < 2; ++k) got[i] = Draw(r, 120, 90);
    });
  }
  for (std::thread& t : threads) t.join();
  for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(got[i] == expected[i]) << i;
}

}  // namespace
}  // namespace world3d
