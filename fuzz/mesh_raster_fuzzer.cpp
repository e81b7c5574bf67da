// The mesh renderer (TTriangleMesh, TMeshRenderer) on random meshes,
// cameras, frame sizes and settings: Make either refuses the mesh with
// std::invalid_argument or takes it; Render either refuses its settings
// with std::invalid_argument or draws a frame whose outputs hold their
// contracts and are the same on another thread count and tile size.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "fuzz_input.h"
#include "world3d/mesh_renderer.h"

namespace {

using world3d::fuzz::FuzzInput;

// Any double as a float coordinate: beyond the float range, an infinity.
float Single(double v) {
  // Converting a double outside the float range is undefined behaviour, so only values up to the
  // largest finite float are cast. NaN fails this test and both comparisons below, and so comes
  // out as NAN; 1e300 becomes INFINITY.
  if (std::fabs(v) <= 3.4028234663852886e38) return float(v);
  return v > 0 ? INFINITY : v < 0 ? -INFINITY : NAN;
}

struct Outputs {
  world3d::TBitmap color;
  std::vector<float> depth;
  std::vector<int32_t> meshId;
  std::vector<int64_t> faceId;
  std::vector<uint8_t> alpha;
  // The pointers refer to this object's own members, so it must outlive the render that fills
  // them.
  world3d::TMeshFrameOutputs Get() { return {&color, &depth, &meshId, &faceId, &alpha}; }
};

// Both frames must have the same width and height, since the loop and byte counts come from a
// alone. Depths are compared as bits, so equal infinities match but 0.0 and -0.0 do not.
bool Same(const Outputs& a, const Outputs& b) {
  for (int32_t y = 0; y < a.color.Height(); ++y) {
    if (std::memcmp(a.color.ScanLine(y), b.color.ScanLine(y), a.color.Stride()) != 0) return false;
  }
  return a.alpha == b.alpha && a.meshId == b.meshId && a.faceId == b.faceId &&
         std::memcmp(a.depth.data(), b.depth.data(), a.depth.size() * sizeof(float)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  world3d::TTriangleMeshData mesh;
  const int32_t vertices = in.IntInRange(0, 24);
  const double span = in.Bool() ? 2.0 : 1e4;
  for (int32_t i = 0; i < vertices; ++i) {
    const float x = Single(in.Real(span)), y = Single(in.Real(span));
    mesh.Positions.push_back({x, y, Single(in.Real(span))});
  }
  const int32_t indices = in.IntInRange(0, 60);
  for (int32_t i = 0; i < indices; ++i) {
    // The upper bound is inclusive: with 24 vertices the valid indices are 0 to 23, yet this draws
    // up to 24 or 26, so that Make also meets indices past the end.
    mesh.Indices.push_back(uint32_t(in.IntInRange(0, vertices + (in.Bool() ? 0 : 2))));
  }
  if (in.Bool()) {
    for (std::size_t i = 0; i < mesh.Positions.size(); ++i) mesh.VertexColors.push_back(uint32_t(in.Color()));
  }
  if (in.Bool()) {
    // The condition draws again on each pass, but the draw matters only once i reaches the
    // triangle count: 60 indices give 20 colours, or 21 if that draw is 1.
    for (std::size_t i = 0; i < mesh.Indices.size() / 3 + in.IntInRange(0, 1); ++i) {
      mesh.FaceColors.push_back(uint32_t(in.Color()));
    }
  }
  std::shared_ptr<const world3d::TTriangleMesh> made;
  try {
    made = world3d::TTriangleMesh::Make(std::move(mesh), in.IntInRange(1, 3));
  } catch (const std::invalid_argument&) {
    return 0;
  }
  world3d::TMeshRenderer r;
  world3d::TMeshTransform t;
  for (auto& row : t.M) {
    for (double& v : row) v = in.Bool() ? v : in.Real(2.0);
  }
  try {
    // The ids 7 and 8 are the only ones the pixel check below accepts besides -1.
    r.AddMesh(made, t, 7);
    if (in.Bool()) r.AddMesh(made, {}, 8);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  // A rotation from a quaternion.
  double q[4] = {in.Real(1.0), in.Real(1.0), in.Real(1.0), in.Real(1.0)};
  const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  // A component such as 1e300 overflows when squared, making n infinite; then, as for NaN or a
  // near-zero length, the camera keeps its default rotation.
  if (std::isfinite(n) && n > 1e-3) {
    for (double& v : q) v /= n;
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    r.Camera.Rotation = {{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                          {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                          {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}}};
  }
  r.Camera.Position = {in.Real(3.0), in.Real(3.0), in.Real(3.0)};
  r.Camera.Fx = in.Real(100.0);
  r.Camera.Fy = in.Bool() ? r.Camera.Fx : in.Real(100.0);
  r.Camera.Cx = in.Real(20.0);
  r.Camera.Cy = in.Real(20.0);
  r.Camera.Near = in.Bool() ? 0.01 : in.Real(0.1);
  r.LightPosition = {in.Real(5.0), in.Real(5.0), in.Real(5.0)};
  r.Ambient = in.Byte();
  r.Diffuse = in.Byte();
  r.Shading = world3d::TMeshShading(in.IntInRange(0, 2));
  r.Supersampling = in.Pick(std::array<int32_t, 6>{1, 2, 4, 8, 16, 3});
  r.Background = uint32_t(in.Color());
  r.TileSize = in.IntInRange(0, 300);
  r.Threads = in.IntInRange(1, 3);
  const int32_t width = in.IntInRange(0, 70), height = in.IntInRange(1, 70);
  Outputs first;
  try {
    r.Render(width, height, first.Get());
  } catch (const std::invalid_argument&) {
    return 0;
  }
  const std::size_t pixels = std::size_t(width) * height;
  if (first.alpha.size() != pixels || first.depth.size() != pixels) std::abort();
  for (std::size_t i = 0; i < pixels; ++i) {
    const bool empty = first.meshId[i] == -1;
    if (empty != (first.faceId[i] == -1)) std::abort();
    if (!empty && first.meshId[i] != 7 && first.meshId[i] != 8) std::abort();
    // An empty pixel has -1 in both id arrays and an infinite depth; a covered one has a finite
    // depth above zero.
    if (empty != std::isinf(first.depth[i])) std::abort();
    if (!empty && !(first.depth[i] > 0.0f)) std::abort();
    // Alpha must agree with emptiness only at one sample per pixel.
    if (empty != (first.alpha[i] == 0) && r.Supersampling == 1) std::abort();
  }
  // Both settings always change: 1 thread becomes 2 and more become 1, while tile size 16 becomes
  // 128 and any other becomes 16.
  r.Threads = r.Threads == 1 ? 2 : 1;
  r.TileSize = r.TileSize == 16 ? 128 : 16;
  Outputs second;
  // No try here: settings accepted once must be accepted again, and an escaping exception ends the
  // run as a failure.
  r.Render(width, height, second.Get());
  if (!Same(first, second)) std::abort();
  return 0;
}
