// Render's per-face work (culling, the vertex pass, each face's set-up) in
// chunks on several threads against its one-thread form, with chunks as
// small as one face so that every border is crossed: the list of visible
// faces, the frames, the messages (texts, order, number) and what the frame
// leaves in the models' vertices and faces are the same. The scenes are
// made so that the state carried from face to face matters (faces centred
// exactly at the eye, which take the direction of the face before them),
// messages fire in many chunks, and the frame stops part-way (a face naming
// a vertex that is not there, an empty model slot). Painter's ordering: the
// depth order hands its models to the mesh renderer (tested with it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exact/render/visible_faces.h"
#include "parallel/worker_pool.h"
#include "support/message_recorder.h"
#include "world3d/builders.h"
#include "world3d/world.h"

namespace world3d {
namespace {

constexpr int32_t kShrink = WORLD3D_THREADED_TEST_SHRINK;

// Chunk sizes: one face, a few, and the automatic choice (0).
constexpr int32_t kChunkSizes[] = {1, 2, 3, 7, 0};
constexpr int32_t kThreadCounts[] = {2, 3, 8};

void SetUpWorld(T3DWorld& world, int32_t threads, int32_t facesPerChunk) {
  world.Threads = threads;
  world.FacesPerChunk = facesPerChunk;
  world.SetViewport({0, 0, 160 / kShrink, 120 / kShrink});
  world.Diffuse = 140;
  world.Ambient = 75;
  world.Camera.FocalLength = 200.0 / kShrink;
  world.Camera.Near = 1;
  world.Camera.SetupFrustum();
  world.Camera.UpdateFrustum();
}

std::unique_ptr<T3DModel> Sphere(uint8_t levels, double radius, const TVector& at, bool smooth) {
  auto model = std::make_unique<T3DModel>();
  BuildGeoSphere(model.get(), Icosahedron, levels, radius, 0x3070F0, smooth, true);
  model->Translate(at);
  return model;
}

// Model 0: a sphere cut by the frame's edges (its faces get the frustum
// test); 1: one cut by the right edge; 2: a flat cube; 3: a small sphere
// wholly inside the frame (its faces skip the frustum test). Faces centred
// at the eye: the first of the frame, a run of three, and the first of
// model 1, among others.
void BuildScene(T3DWorld& world, bool smooth) {
  world.Models.clear();
  world.Models.push_back(Sphere(2, 180, {0, 0, 400}, smooth));
  world.Models.push_back(Sphere(2, 110, {170, 20, 300}, smooth));
  auto cube = std::make_unique<T3DModel>();
  BuildPlatonicSolid(cube.get(), Cube, 0xF08020, 120, true);
  cube->Translate({-120, -40, 250});
  world.Models.push_back(std::move(cube));
  world.Models.push_back(Sphere(1, 40, {-60, 20, 500}, smooth));
  world.LightPos = {-300, -200, -100};
  for (int32_t k : {0, 50, 51, 52, 97, 160, 161, 255}) {
    world.Models[0]->Faces[std::size_t(k)].Center = world.Camera.Position;
  }
  for (int32_t k : {0, 1, 64, 129}) {
    world.Models[1]->Faces[std::size_t(k)].Center = world.Camera.Position;
  }
}

// Messages in many places of the frame: vertices at the light (their light
// direction fails) and in the camera plane (their projection fails), face
// centres at the light (a flat face's light direction fails).
void AddMessageSources(T3DWorld& world) {
  world.LightPos = world.Models[0]->Vertices[7].Position;
  for (int32_t n : {30, 61, 140}) world.Models[0]->Vertices[std::size_t(n)].Position = world.LightPos;
  for (int32_t n : {5, 40, 77}) world.Models[1]->Vertices[std::size_t(n)].Position.Z = 0.0;
  world.Models[2]->Faces[1].Center = world.LightPos;
  world.Models[0]->Faces[100].Center = world.LightPos;
}

bool SameEntries(const TVisibleIndexArray& a, const TVisibleIndexArray& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].ModelIndex != b[i].ModelIndex || a[i].ItemIndex != b[i].ItemIndex ||
        std::memcmp(&a[i].Depth, &b[i].Depth, sizeof(double)) != 0) {
      return false;
    }
  }
  return true;
}

// What a culling pass gives: its list (none when it stopped the frame) and
// its messages.
struct Culled {
  std::optional<TVisibleIndexArray> visible;
  std::vector<std::string> messages;
};

template <class Find>
Culled Cull(Find&& find) {
  testing::MessageRecorder messages;
  Culled culled;
  try {
    culled.visible = find();
  } catch (const GuardFault&) {
  }
  culled.messages = messages.Texts();
  return culled;
}

// The pooled culling of `world` on every thread count and chunk size gives
// the reference's list and messages.
void ExpectPooledCullingMatches(T3DWorld& world, const Culled& reference) {
  for (int32_t threads : kThreadCounts) {
    WorkerPool pool(threads);
    for (int32_t chunk : kChunkSizes) {
      SCOPED_TRACE("threads " + std::to_string(threads) + ", chunk " + std::to_string(chunk));
      world.FacesPerChunk = chunk;
      const Culled run = Cull([&] { return visible_faces::FindPooled(world, pool); });
      ASSERT_EQ(reference.visible.has_value(), run.visible.has_value());
      if (reference.visible) {
        EXPECT_TRUE(SameEntries(*reference.visible, *run.visible));
      }
      EXPECT_EQ(reference.messages, run.messages);
    }
  }
}

// A face centred at the eye is tested with the direction of the face before
// it, which may lie in another chunk, on another thread. The scene is such
// that this decides: some of those faces stay, some go.
TEST(PooledCulling, FacesAtTheEyeTakeTheDirectionTheFacesBeforeThemLeft) {
  T3DWorld world;
  SetUpWorld(world, 1, 0);
  BuildScene(world, true);
  const Culled reference = Cull([&] { return visible_faces::Find(world); });
  ASSERT_TRUE(reference.visible);
  int32_t kept = 0;
  for (const TVisibleIndex& entry : *reference.visible) {
    const TFace& face = world.Models[entry.ModelIndex]->Faces[entry.ItemIndex];
    if (face.Center == world.Camera.Position) ++kept;
  }
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 12);
  EXPECT_EQ(reference.messages.size(), 12u);  // one per face at the eye
  ExpectPooledCullingMatches(world, reference);
}

// Where the culling stops the frame: a face naming a vertex that is not
// there, found by the frustum test, at the first face of the frame, at a
// later face at the eye that the direction before it keeps, and at an
// ordinary face after faces at the eye that the direction before them
// drops (so their missing vertices are never looked at); and an empty model
// slot.
TEST(PooledCulling, StopsWhereTheSerialFormStops) {
  T3DWorld scene;
  SetUpWorld(scene, 1, 0);
  BuildScene(scene, true);
  const TVisibleIndexArray unspoiled = visible_faces::Find(scene);
  std::vector<TVisibleIndex> keptAtEye;
  std::vector<TVisibleIndex> ordinary;
  for (const TVisibleIndex& entry : unspoiled) {
    const TFace& face = scene.Models[entry.ModelIndex]->Faces[entry.ItemIndex];
    (face.Center == scene.Camera.Position ? keptAtEye : ordinary).push_back(entry);
  }
  ASSERT_GE(keptAtEye.size(), 2u);
  ASSERT_FALSE(ordinary.empty());
  auto spoil = [](T3DWorld& world, const TVisibleIndex& entry) {
    world.Models[entry.ModelIndex]->Faces[entry.ItemIndex].Vertices[0] = 100000;
  };
  const std::function<void(T3DWorld&)> cases[] = {
      [&](T3DWorld& world) { spoil(world, keptAtEye.front()); },
      [&](T3DWorld& world) { spoil(world, keptAtEye.back()); },
      [&](T3DWorld& world) {
        for (const auto& model : world.Models) {
          for (TFace& face : model->Faces) {
            const bool kept = std::any_of(keptAtEye.begin(), keptAtEye.end(),
                                          [&](const TVisibleIndex& e) {
                                            return &world.Models[e.ModelIndex]->Faces[e.ItemIndex] ==
                                                   &face;
                                          });
            if (face.Center == world.Camera.Position && !kept) face.Vertices[0] = 100000;
          }
        }
        spoil(world, ordinary.back());
      },
      [](T3DWorld& world) { world.Models.insert(world.Models.begin() + 2, nullptr); },
  };
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    T3DWorld world;
    SetUpWorld(world, 1, 0);
    BuildScene(world, true);
    cases[c](world);
    const Culled reference = Cull([&] { return visible_faces::Find(world); });
    EXPECT_FALSE(reference.messages.empty());
    EXPECT_FALSE(reference.visible.has_value());  // the frame stops
    ExpectPooledCullingMatches(world, reference);
  }
}

// ---------------------------------------------------------------------------
// Whole frames.

// Everything a frame writes into the models: each vertex's pass results and
// each face's lightness, bit for bit.
std::vector<uint8_t> ModelState(const T3DWorld& world) {
  std::vector<uint8_t> state;
  auto add = [&](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    state.insert(state.end(), bytes, bytes + size);
  };
  for (const auto& model : world.Models) {
    if (!model) continue;
    for (const TVertex& vertex : model->Vertices) {
      add(&vertex.ViewPos, sizeof(vertex.ViewPos));
      add(&vertex.Done, sizeof(vertex.Done));
      add(&vertex.Intensity, sizeof(vertex.Intensity));
      add(&vertex.ScreenX, sizeof(vertex.ScreenX));
      add(&vertex.ScreenY, sizeof(vertex.ScreenY));
    }
    for (const TFace& face : model->Faces) add(&face.Lightness, sizeof(face.Lightness));
  }
  return state;
}

struct Frame {
  std::vector<uint32_t> pixels;
  std::vector<std::string> messages;
  std::vector<uint8_t> models;
};

enum class Spoil { None, MissingVertexInTheFrustumTest, MissingVertexInTheVertexPass, EmptySlot };

// Two frames (the second starts from what the first left in the vertices)
// of the scene with its message sources, in flat, Gouraud or Phong shading,
// supersampled at `level`.
Frame RenderScene(int32_t threads, int32_t chunk, int mode, Spoil spoil, uint8_t level) {
  testing::MessageRecorder messages;
  T3DWorld world;
  SetUpWorld(world, threads, chunk);
  world.SetSuperSample(level);
  world.Phong = mode == 2;
  BuildScene(world, mode != 0);
  AddMessageSources(world);
  switch (spoil) {
    case Spoil::None:
      break;
    case Spoil::MissingVertexInTheFrustumTest:
      // Faces spread over the sphere, so that some face the camera.
      for (std::size_t k = 100; k < 320; k += 19) world.Models[1]->Faces[k].Vertices[0] = 100000;
      break;
    case Spoil::MissingVertexInTheVertexPass:
      // Model 3 lies wholly inside: its faces meet the missing vertex only
      // in the vertex pass, after their first two corners, which no other
      // face names, are prepared.
      for (std::size_t k = 40; k < 50; ++k) {
        T3DModel& model = *world.Models[3];
        TFace& face = model.Faces[k];
        for (std::size_t c = 0; c < 2; ++c) {
          model.Vertices.push_back(model.Vertices[std::size_t(face.Vertices[c])]);
          face.Vertices[c] = int32_t(model.Vertices.size() - 1);
        }
        face.Vertices[2] = 9999;
      }
      break;
    case Spoil::EmptySlot:
      world.Models.insert(world.Models.begin() + 3, nullptr);
      break;
  }
  Frame frame;
  for (int pass = 0; pass < 2; ++pass) {
    world.Camera.MoveAlong(0, 3.0 * pass);
    world.Camera.UpdateFrustum();
    world.Render();
    for (int32_t y = 0; y < world.Bitmap.Height(); ++y) {
      for (int32_t x = 0; x < world.Bitmap.Width(); ++x) {
        frame.pixels.push_back(world.Bitmap.Pixel(x, y));
      }
    }
  }
  frame.messages = messages.Texts();
  frame.models = ModelState(world);
  return frame;
}

class ThreadedFaceWork : public ::testing::TestWithParam<Spoil> {};

TEST_P(ThreadedFaceWork, FramesMessagesAndModelsMatchTheSerialOnes) {
  for (const int mode : {0, 1, 2}) {
    for (const uint8_t level : {uint8_t(0), uint8_t(2)}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", level " + std::to_string(level));
      const Frame reference = RenderScene(1, 0, mode, GetParam(), level);
      ASSERT_GE(reference.messages.size(), 3u);
      const bool stopped = reference.messages.back() == "Exception in World Render Method";
      EXPECT_EQ(stopped, GetParam() != Spoil::None);
      for (int32_t threads : kThreadCounts) {
        for (int32_t chunk : kChunkSizes) {
          SCOPED_TRACE("threads " + std::to_string(threads) + ", chunk " + std::to_string(chunk));
          const Frame run = RenderScene(threads, chunk, mode, GetParam(), level);
          EXPECT_EQ(reference.pixels, run.pixels);
          EXPECT_EQ(reference.messages, run.messages);
          EXPECT_EQ(reference.models, run.models);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ThreadedFaceWork,
                         ::testing::Values(Spoil::None, Spoil::MissingVertexInTheFrustumTest,
                                           Spoil::MissingVertexInTheVertexPass, Spoil::EmptySlot));

}  // namespace
}  // namespace world3d
