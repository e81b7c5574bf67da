// Frames drawn on several threads against the serial reference: one thread,
// one band the size of the whole drawing target. For 1, 2, 3 and 8 threads,
// band heights from one row up and the per-face work in chunks from one face
// up, the output frame, the kept enlarged frame, the messages (texts, order,
// number) and the title are the same bit for bit, over a flight through the
// demonstration in every mode at keys 0 to 4, over scenes made to fail (a
// vertex in the camera plane, the light at face centres, faces crossing the
// camera plane), and with the enlarged frame drawn band by band as scratch
// space.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "program_common/virtual_keys.h"
#include "support/message_recorder.h"
#include "world3d/builders.h"
#include "world3d/world.h"

namespace world3d {
namespace {

// The frames' sides are divided by this, as the build sets it: 1 (flights
// at 400 x 400, scenes at 160 x 120) but for the ThreadSanitizer build in
// test.sh, which runs every case on smaller frames.
constexpr int32_t kShrink = WORLD3D_THREADED_TEST_SHRINK;
static_assert(kShrink >= 1 && kShrink <= 20, "frames of 20 x 20 at the least");

// A thread count, a band height (0: automatic), whether the enlarged frame
// is kept whole, and the faces per chunk of the per-face work (0:
// automatic).
struct Layout {
  int32_t threads;
  int32_t bandRows;
  bool kept;
  int32_t facesPerChunk;
};

// The serial reference first: one thread, one band as tall as any target.
const Layout kReference{1, 1 << 30, true, 0};
const Layout kLayouts[] = {{2, 0, true, 0}, {3, 1, true, 1},  {8, 7, true, 5},
                           {1, 0, true, 3}, {3, 0, false, 0}, {8, 2, false, 2}};

// 64-bit digest of a frame's bytes, all four of every pixel.
uint64_t Digest(const TBitmap& frame) {
  uint64_t hash = 0x9E3779B97F4A7C15u ^ uint64_t(frame.Width()) << 32 ^ uint64_t(frame.Height());
  for (int32_t y = 0; y < frame.Height(); ++y) {
    const uint8_t* row = frame.ScanLine(y);
    for (std::size_t i = 0; i + 8 <= frame.Stride(); i += 8) {
      uint64_t word;
      std::memcpy(&word, row + i, 8);
      hash = (hash ^ word) * 0x100000001B3u;
      hash ^= hash >> 29;
    }
    for (std::size_t i = frame.Stride() / 8 * 8; i < frame.Stride(); ++i) {
      hash = (hash ^ row[i]) * 0x100000001B3u;
    }
  }
  return hash;
}

// What a run leaves after each frame: the output frame, the kept enlarged
// frame (0 when not kept), the title and every message so far.
struct Record {
  std::vector<uint64_t> frames;
  std::vector<uint64_t> superFrames;
  std::vector<std::string> titles;
  std::vector<std::string> messages;

  void Note(const T3DWorld& world, const std::string& title, bool kept) {
    frames.push_back(Digest(world.Bitmap));
    const TBitmap* super = world.SuperBitmap();
    superFrames.push_back(kept && super ? Digest(*super) : 0);
    titles.push_back(title);
  }
};

void ExpectSameRecords(const Record& reference, const Record& run) {
  EXPECT_EQ(reference.frames, run.frames);
  EXPECT_EQ(reference.titles, run.titles);
  EXPECT_EQ(reference.messages, run.messages);
}

// ---------------------------------------------------------------------------
// The demonstration: a flight in every mode at one key.

Record Fly(const Layout& layout, uint16_t modeKey, int32_t key, int32_t ticks) {
  testing::MessageRecorder messages;
  Demo demo;
  DemoSetup setup;
  setup.Seed = 99;
  setup.Width = ClientWidth / kShrink;
  setup.Height = ClientHeight / kShrink;
  setup.Threads = layout.threads;
  setup.KeepSuperBitmap = layout.kept;
  demo.Start(setup);
  demo.World->BandRows = layout.bandRows;
  demo.World->FacesPerChunk = layout.facesPerChunk;
  demo.KeyDown(modeKey);
  demo.KeyDown(uint16_t('0' + key));
  Record record;
  for (int32_t tick = 0; tick < ticks; ++tick) {
    // Forward into the scene, turning and pitching, through the spheres'
    // row and the floor: faces cross the camera plane on the way.
    if (tick == 0) demo.ButtonDown(MouseButton::Left);
    if (tick == ticks / 2) demo.KeyDown(VkDown);
    demo.MouseMoved(37 * (tick % 3) - 20, 11 * (tick % 5) - 20);
    demo.Tick();
    record.Note(*demo.World, demo.Caption, layout.kept);
  }
  record.messages = messages.Texts();
  return record;
}

struct FlightCase {
  int32_t key;
  int32_t ticks;
};

class ThreadedFlight : public ::testing::TestWithParam<FlightCase> {};

TEST_P(ThreadedFlight, EveryLayoutDrawsTheSerialFrames) {
  const FlightCase c = GetParam();
  for (const uint16_t mode : {uint16_t('W'), uint16_t('F'), uint16_t('G'), uint16_t('P')}) {
    SCOPED_TRACE(std::string("mode ") + char(mode));
    const Record reference = Fly(kReference, mode, c.key, c.ticks);
    for (const Layout& layout : kLayouts) {
      // Keys 3 and 4 are costly: the scratch layouts and a few kept ones.
      if (c.key >= 3 && layout.kept && layout.threads != 2) continue;
      SCOPED_TRACE("threads " + std::to_string(layout.threads) + ", band rows " +
                   std::to_string(layout.bandRows) + (layout.kept ? ", kept" : ", scratch"));
      const Record run = Fly(layout, mode, c.key, c.ticks);
      ExpectSameRecords(reference, run);
      if (layout.kept) {
        EXPECT_EQ(reference.superFrames, run.superFrames);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ThreadedKeys, ThreadedFlight,
                         ::testing::Values(FlightCase{0, 40}, FlightCase{1, 24},
                                           FlightCase{2, 10}, FlightCase{3, 3},
                                           FlightCase{4, 1}));

// A loaded model large enough to turn on the demo's own pool: its frames and
// every vertex and face it leaves are those of one thread.
TEST(ThreadedModelTurn, ALargeModelTurnsOnThePoolToTheSerialBits) {
  auto fly = [](int32_t threads, Record& record) {
    testing::MessageRecorder messages;
    std::vector<std::unique_ptr<T3DModel>> models;
    models.push_back(std::make_unique<T3DModel>());
    // 40,962 vertices: past the size that turns on the pool.
    BuildGeoSphere(models[0].get(), Icosahedron, 6, 400, 0xDDDDFC, true, true);
    Demo demo;
    DemoSetup setup{.Seed = 5, .Stars = false, .Width = 64, .Height = 48, .Threads = threads};
    demo.Start(setup, std::move(models), OrbitView{30, 20, 1});
    for (int32_t tick = 0; tick < 4; ++tick) {
      demo.Tick();
      record.Note(*demo.World, demo.Caption, false);
    }
    record.messages = messages.Texts();
    return std::move(demo.World->Models[0]);
  };
  Record reference;
  const std::unique_ptr<T3DModel> turned = fly(1, reference);
  for (int32_t threads : {2, 3}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    Record run;
    const std::unique_ptr<T3DModel> model = fly(threads, run);
    ExpectSameRecords(reference, run);
    ASSERT_EQ(turned->Vertices.size(), model->Vertices.size());
    for (std::size_t i = 0; i < model->Vertices.size(); ++i) {
      ASSERT_EQ(0, std::memcmp(&turned->Vertices[i].Position, &model->Vertices[i].Position,
                               sizeof(TVector)));
      ASSERT_EQ(0, std::memcmp(&turned->Vertices[i].Normal, &model->Vertices[i].Normal,
                               sizeof(TVector)));
    }
    for (std::size_t f = 0; f < model->Faces.size(); ++f) {
      ASSERT_EQ(0, std::memcmp(&turned->Faces[f].Center, &model->Faces[f].Center, sizeof(TVector)));
      ASSERT_EQ(0, std::memcmp(&turned->Faces[f].Normal, &model->Faces[f].Normal, sizeof(TVector)));
    }
  }
}

// ---------------------------------------------------------------------------
// Scenes made to fail: every message of the frame, in order, from a frame
// drawn in bands.

// A quad with one corner exactly in the camera plane (camera at the origin
// looking along +Z): its projection fails with a message, and the corners
// near the plane project far outside the frame.
void AddPlaneCrossingQuad(T3DWorld& world, bool smooth, uint8_t hue) {
  auto model = std::make_unique<T3DModel>();
  const TVector corners[] = {{-300, -40, 0}, {250, -90, 1e-3}, {320, 120, 900}, {-280, 160, 700}};
  for (const TVector& p : corners) {
    TVertex vertex;
    vertex.Position = p;
    model->Vertices.push_back(vertex);
  }
  TFace face;
  face.Vertices = {0, 1, 2, 3};
  face.Hue = hue;
  face.Saturation = 200;
  face.Smooth = smooth;
  model->Faces.push_back(face);
  model->Color = 0x20C0E0;
  model->FaceNormal();
  model->ComputeVertexNormals();
  model->AssignEdges();
  model->ComputeFaceCenters();
  model->ComputeBoundingSphere();
  world.Models.push_back(std::move(model));
}

void BuildFailingScene(T3DWorld& world, uint32_t variant) {
  world.Models.clear();
  auto sphere = std::make_unique<T3DModel>();
  BuildGeoSphere(sphere.get(), Icosahedron, 2, 180, 0x3070F0, variant % 2 == 0, true);
  sphere->Translate({40, 30, 420});
  world.Models.push_back(std::move(sphere));
  auto cube = std::make_unique<T3DModel>();
  BuildPlatonicSolid(cube.get(), Cube, 0xF08020, 150, true);
  cube->Translate({-160, -50, 260 + 40.0 * variant});
  world.Models.push_back(std::move(cube));
  auto solid = std::make_unique<T3DModel>();
  BuildPlatonicSolid(solid.get(), Dodecahedron, 0x40F060, 120, true);
  solid->Translate({150, 90, 150});  // close: faces reach past the frame
  world.Models.push_back(std::move(solid));
  AddPlaneCrossingQuad(world, variant % 3 == 0, 40);
  AddPlaneCrossingQuad(world, true, 160);
  // The light at the centre of two flat faces: each one's light direction
  // fails with a message, in the painter's order.
  world.LightPos = world.Models[1]->Faces[2].Center;
  world.Models[1]->Faces[4].Center = world.LightPos;
}

Record RenderFailingScenes(const Layout& layout, int32_t level, bool wireframe, bool phong) {
  testing::MessageRecorder messages;
  T3DWorld world;
  world.Threads = layout.threads;
  world.BandRows = layout.bandRows;
  world.FacesPerChunk = layout.facesPerChunk;
  world.SetSuperBitmapKept(layout.kept);
  world.SetViewport({0, 0, 160 / kShrink, 120 / kShrink});
  world.SetSuperSample(uint8_t(level));
  world.Diffuse = 140;
  world.Ambient = 75;
  world.Camera.FocalLength = 200.0 / kShrink;
  world.Camera.Near = 1;
  world.Camera.SetupFrustum();
  world.BackfaceCulling = false;
  world.Wireframe = wireframe;
  world.Phong = phong;
  Record record;
  for (uint32_t variant = 0; variant < 4; ++variant) {
    BuildFailingScene(world, variant);
    for (int32_t y = 0; y < world.Bitmap.Height(); ++y) {
      for (int32_t x = 0; x < world.Bitmap.Width(); ++x) {
        world.Bitmap.SetPixelValue(x, y, uint32_t(x * 2654435761u ^ y * 40503u));
      }
    }
    world.Render();
    record.Note(world, "", layout.kept);
  }
  record.messages = messages.Texts();
  return record;
}

class ThreadedScenes : public ::testing::TestWithParam<int32_t> {};

TEST_P(ThreadedScenes, MessagesAndFramesOfFailingScenesMatchTheSerialOnes) {
  const int32_t level = GetParam();
  for (const int mode : {0, 1, 2}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    const Record reference = RenderFailingScenes(kReference, level, mode == 0, mode == 2);
    ASSERT_FALSE(reference.messages.empty());  // the scene does fail
    for (const Layout& layout : kLayouts) {
      const Record run = RenderFailingScenes(layout, level, mode == 0, mode == 2);
      ExpectSameRecords(reference, run);
      if (layout.kept) {
        EXPECT_EQ(reference.superFrames, run.superFrames);
      }
    }
  }
}

// Supersampling levels 0 to 8 (keys 0 to 4).
INSTANTIATE_TEST_SUITE_P(ThreadedLevels, ThreadedScenes, ::testing::Values(0, 2, 4, 6, 8));

}  // namespace
}  // namespace world3d
