// The band drawer against whole-frame drawing: random Gouraud and Phong
// triangles, flat polygons and wireframe edges, drawn as one plan band by
// band on 1 to 8 threads, or as the same items cut into parts (as the chunks
// of per-face work leave them), give the frame that drawing each item whole,
// in order, gives; so do triangles with corners exactly on band borders, and a
// triangle whose walk stops in the middle of a band. Through the world: a
// scan converter and a face whose guard fires part-way report once, keep
// what they drew, and draw nothing after, whatever the threads and bands.
#include "exact/render/frame_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "fast_path_frames.h"
#include "exact/render/canvas.h"
#include "exact/render/frame_pipeline.h"
#include "exact/render/frame_plan.h"
#include "parallel/worker_pool.h"
#include "support/message_recorder.h"
#include "support/same_frames.h"
#include "world3d/world.h"

namespace world3d {
namespace {

constexpr int32_t kWidth = 97;
constexpr int32_t kHeight = 71;

// A plan of random items, the same items cut into parts of random sizes
// (some empty), and the items drawn whole into `whole`.
struct RandomPlan {
  FramePlan plan;
  std::deque<FramePlan> parts{1};

  RandomPlan(std::mt19937& random, TBitmap& whole, int count) {
    const TargetRows rows = TargetRows::Whole(whole);
    auto add = [&](auto&& to) {
      to(plan);
      to(parts.back());
    };
    for (int n = 0; n < count; ++n) {
      if (random() % 23 == 0) parts.emplace_back();
      if (random() % 97 == 0) parts.emplace_back();
      switch (random() % 4) {
        case 0: {
          TGouraudTriangle t;
          for (TGouraudVertex& corner : t) {
            corner.X = testing::RandomCoordinate(random, kWidth);
            corner.Y = testing::RandomCoordinate(random, kHeight);
            corner.Color = int32_t(random() & 0xFFFFFFu);
          }
          if (n % 7 == 0) t[1].Y = float(8 * (random() % 9));  // on a band border
          const auto prepared = gouraud_spans::Prepare(t, kWidth - 1, kHeight - 1, kWidth);
          add([&](FramePlan& p) {
            p.AddGouraud(prepared, prepared.FirstRow(), prepared.LastRow(), INT64_MAX);
          });
          gouraud_spans::FillTriangle(t, kWidth - 1, kHeight - 1, rows, gouraud_spans::Path::Fast);
          break;
        }
        case 1: {
          TPhongTriangle t;
          for (TPhongVertex& corner : t) {
            corner.X = testing::RandomCoordinate(random, kWidth);
            corner.Y = testing::RandomCoordinate(random, kHeight);
            corner.Normal = {float(int(random() % 200) - 100), float(int(random() % 200) - 100), 50};
            corner.Light = {float(int(random() % 900) - 300), -400, float(int(random() % 500))};
          }
          const phong_spans::Light light{uint8_t(random()), 180, 140, 75};
          const auto prepared = phong_spans::Prepare(t, kWidth - 1, kHeight - 1, kWidth);
          add([&](FramePlan& p) {
            p.AddPhong(prepared, light, prepared.FirstRow(), prepared.LastRow(), INT64_MAX);
          });
          phong_spans::FillTriangle(t, kWidth - 1, kHeight - 1, rows, light, phong_spans::Path::Fast);
          break;
        }
        case 2: {
          std::vector<TPoint> points(3 + random() % 4);
          for (TPoint& p : points) {
            p = {int32_t(testing::RandomCoordinate(random, kWidth)),
                 int32_t(testing::RandomCoordinate(random, kHeight))};
          }
          const TColor color = TColor(random() & 0xFFFFFFu);
          add([&](FramePlan& p) { p.AddPolygon(points, color, INT32_MIN, INT32_MAX); });
          DrawPolygon(whole, points, color);
          break;
        }
        default: {
          wireframe_edges::Edge edge;
          edge.x1 = int32_t(random() % 140) - 20;
          edge.y1 = int32_t(random() % 110) - 20;
          edge.x2 = n % 5 == 0 ? edge.x1 : int32_t(random() % 140) - 20;
          edge.y2 = n % 6 == 0 ? edge.y1 : int32_t(random() % 110) - 20;
          edge.width = kWidth;
          edge.height = kHeight;
          edge.red = uint8_t(random());
          edge.green = uint8_t(random());
          edge.blue = uint8_t(random());
          add([&](FramePlan& p) { p.AddEdge(edge, INT32_MIN, INT32_MAX); });
          wireframe_edges::Draw(rows, edge);
        }
      }
    }
  }
};

TEST(ThreadedBands, RandomItemsInBandsEqualTheWholeFrame) {
  std::mt19937 random(12);
  for (int round = 0; round < 6; ++round) {
    testing::TwinFrames frames(kWidth, kHeight, random);
    TBitmap start;
    start.SetSize(kWidth, kHeight);
    std::memcpy(start.ScanLine(0), frames.fast.ScanLine(0), frames.fast.Stride() * kHeight);
    const RandomPlan items(random, frames.plain, 400);
    const JoinedPlan one(items.plan);
    std::vector<const FramePlan*> parts;
    for (const FramePlan& part : items.parts) parts.push_back(&part);
    JoinedPlan joined;
    joined.Assign(parts);
    ASSERT_EQ(one.ItemCount(), joined.ItemCount());
    BandDrawer drawer;
    for (const JoinedPlan* plan : {&one, static_cast<const JoinedPlan*>(&joined)}) {
      for (const int32_t threads : {1, 2, 3, 8}) {
        for (const int64_t bandRows : {1, 2, 3, 8, 17, 1000}) {
          SCOPED_TRACE("round " + std::to_string(round) + ", " +
                       std::to_string(plan->Parts()) + " parts, threads " +
                       std::to_string(threads) + ", band rows " + std::to_string(bandRows));
          std::memcpy(frames.fast.ScanLine(0), start.ScanLine(0), start.Stride() * kHeight);
          drawer.Draw(FrameJob::IntoOutput(*plan, frames.fast, bandRows), threads);
          ASSERT_TRUE(frames.Same());
        }
      }
    }
  }
}

// Corners exactly on the borders of 8-row bands, and at the halves that
// round to a border row (7.5 rounds to 8, 8.5 to 8, 23.5 to 24).
TEST(ThreadedBands, CornersOnBandBordersAndSpansAcrossThem) {
  const std::vector<TGouraudTriangle> triangles = {
      {{{3, 8, 0xFF0000}, {90, 16, 0x00FF00}, {40, 64, 0x0000FF}}},
      {{{50, 7.5f, 0x123456}, {2, 23.5f, 0xABCDEF}, {95, 8.5f, 0x777777}}},
      {{{-30, 0, 0xFFFFFF}, {130, 24, 0x000000}, {10, 48, 0x808080}}},
      {{{20, 16, 0x102030}, {80, 16, 0x405060}, {50, 40, 0x708090}}},  // flat top on a border
      {{{0, -100, 0xF0F0F0}, {96, 70.5f, 0x0F0F0F}, {48, 200, 0x555555}}},
  };
  for (const int32_t threads : {1, 2, 3, 8}) {
    std::mt19937 random(5);
    testing::TwinFrames frames(kWidth, kHeight, random);
    FramePlan plan;
    for (const TGouraudTriangle& t : triangles) {
      const auto prepared = gouraud_spans::Prepare(t, kWidth - 1, kHeight - 1, kWidth);
      plan.AddGouraud(prepared, prepared.FirstRow(), prepared.LastRow(), INT64_MAX);
      gouraud_spans::FillTriangle(t, kWidth - 1, kHeight - 1, TargetRows::Whole(frames.plain),
                                  gouraud_spans::Path::Fast);
    }
    BandDrawer drawer;
    drawer.Draw(FrameJob::IntoOutput(JoinedPlan(plan), frames.fast, 8), threads);
    EXPECT_TRUE(frames.Same()) << threads << " threads";
  }
}

// A walk that stops at row 37, in the middle of the band of rows 32 to 39:
// rows 32 to 36 are drawn there, and no band draws a row from 37 on.
TEST(ThreadedBands, AWalkStoppedInTheMiddleOfABandDrawsNoLaterRow) {
  const TGouraudTriangle t = {{{5, 3, 0xFF8040}, {90, 30, 0x40FF80}, {30, 69, 0x8040FF}}};
  for (const int32_t threads : {1, 2, 3, 8}) {
    std::mt19937 random(6);
    testing::TwinFrames frames(kWidth, kHeight, random);
    const auto prepared = gouraud_spans::Prepare(t, kWidth - 1, kHeight - 1, kWidth);
    FramePlan plan;
    plan.AddGouraud(prepared, prepared.FirstRow(), prepared.LastRow(), 37);
    gouraud_spans::FillTriangle(t, kWidth - 1, kHeight - 1,
                                TargetRows::Whole(frames.plain).Before(37),
                                gouraud_spans::Path::Fast);
    BandDrawer drawer;
    drawer.Draw(FrameJob::IntoOutput(JoinedPlan(plan), frames.fast, 8), threads);
    EXPECT_TRUE(frames.Same()) << threads << " threads";
  }
}

// The frame pipeline's parts keep the drawing order: edges the calling
// thread plans before and after edges planned in chunks on a pool are drawn
// where one thread planning all of them in turn draws them. Overlapping
// anti-aliased edges blend, so any change of order shows.
TEST(ThreadedBands, PartsPlannedAroundChunksKeepTheDrawingOrder) {
  std::mt19937 random(21);
  std::vector<wireframe_edges::Edge> edges(60);
  for (wireframe_edges::Edge& edge : edges) {
    edge = {int32_t(random() % 64), int32_t(random() % 48), int32_t(random() % 64),
            int32_t(random() % 48), 64, 48, uint8_t(random()), uint8_t(random()),
            uint8_t(random())};
  }
  // Edges 0-9 and 50-59 from the calling thread, 10-29 and 30-49 in two
  // runs of chunks.
  auto draw = [&](int32_t threads, bool chunked) {
    T3DWorld world;
    world.Threads = threads;
    world.SetViewport({0, 0, 64, 48});
    FramePipeline pipeline(world);
    WorkerPool pool(std::max(threads, 2));
    auto chunks = [&](std::size_t first, std::size_t chunk) {
      if (!chunked) {
        for (std::size_t i = first; i < first + 20; ++i) pipeline.SubmitEdge(edges[i]);
        return;
      }
      pipeline.PlanInChunks(pool, 20, chunk, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) pipeline.SubmitEdge(edges[first + i]);
      });
    };
    pipeline.Plan([&] {
      for (std::size_t i = 0; i < 10; ++i) pipeline.SubmitEdge(edges[i]);
      chunks(10, 3);
      chunks(30, 1);
      for (std::size_t i = 50; i < 60; ++i) pipeline.SubmitEdge(edges[i]);
    });
    pipeline.DrawPlanned(true);
    return std::vector<uint8_t>(world.Bitmap.ScanLine(0),
                                world.Bitmap.ScanLine(0) + world.Bitmap.Stride() * 48);
  };
  const std::vector<uint8_t> reference = draw(1, false);
  for (const int32_t threads : {1, 2, 3}) {
    EXPECT_EQ(reference, draw(threads, true)) << threads << " threads";
  }
}

// Through the world's own calls, which draw in bands too.
struct GuardRun {
  TBitmap frame;
  std::vector<std::string> messages;
};

GuardRun RunGuards(int32_t threads, int32_t bandRows) {
  testing::MessageRecorder recorder;
  T3DWorld world;
  world.Threads = threads;
  world.BandRows = bandRows;
  world.SetViewport({0, 0, 64, 48});
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 64; ++x) world.Bitmap.SetPixelValue(x, y, 0xAB070707u);
  }
  // A triangle reaching below a last row given past the frame: its walk
  // fails at row 48 after drawing rows 2 to 47 across every band.
  world.GouraudPoly(63, 200, {{{4, 2, 0xFF0000}, {60, 20, 0x00FF00}, {20, 130, 0x0000FF}}});
  // A face whose fourth corner names no vertex: its first triangle (rows 5
  // to 40) is drawn, then its guard fires and the rest is not drawn.
  auto model = std::make_unique<T3DModel>();
  const float corners[][2] = {{2, 5}, {60, 12}, {40, 41}, {10, 30}};
  for (const auto& c : corners) {
    TVertex vertex;
    vertex.ScreenX = c[0];
    vertex.ScreenY = c[1];
    vertex.Intensity = 200;
    model->Vertices.push_back(vertex);
  }
  TFace face;
  face.Vertices = {0, 1, 2, 7, 3};
  face.Hue = 30;
  face.Saturation = 220;
  face.Smooth = true;
  model->Faces.push_back(face);
  world.Models.push_back(std::move(model));
  world.GouraudFace(0, 0);
  world.PhongFace(0, 0);
  return {std::move(world.Bitmap), recorder.Texts()};
}

TEST(ThreadedBands, AGuardFiringPartWayReportsOnceAndKeepsTheRowsBefore) {
  const GuardRun reference = RunGuards(1, 1 << 20);
  EXPECT_EQ(reference.messages,
            (std::vector<std::string>{"Exception in GouraudPoly Method",
                                      "Exception in World GouraudFace Method",
                                      "Exception in World PhongFace Method"}));
  for (const int32_t threads : {1, 2, 3, 8}) {
    for (const int32_t bandRows : {1, 5, 8, 13}) {
      const GuardRun run = RunGuards(threads, bandRows);
      EXPECT_EQ(reference.messages, run.messages);
      EXPECT_TRUE(testing::SameFrames(reference.frame, run.frame))
          << threads << " threads, bands of " << bandRows;
    }
  }
}

TEST(ThreadedWorkerPool, RunsEveryWorkerOnceAndPassesOnAFailure) {
  for (const int32_t threads : {1, 2, 3, 8}) {
    WorkerPool pool(threads);
    for (int round = 0; round < 20; ++round) {
      std::vector<std::atomic<int>> runs(static_cast<std::size_t>(threads));
      pool.Run([&](int32_t worker) { ++runs[std::size_t(worker)]; });
      for (const auto& count : runs) EXPECT_EQ(count.load(), 1);
    }
    EXPECT_THROW(pool.Run([&](int32_t worker) {
      if (worker == threads - 1) throw std::runtime_error("out of memory");
    }),
                 std::runtime_error);
    std::atomic<int> after{0};
    pool.Run([&](int32_t) { ++after; });
    EXPECT_EQ(after.load(), threads);
  }
}

}  // namespace
}  // namespace world3d
