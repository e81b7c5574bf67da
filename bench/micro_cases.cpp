// micro/...: the inner loops on their own, on a 1600 x 1600 drawing target
// (key 2) with fixed pseudo-random input:
//   micro/gouraud_fill, micro/phong_fill  triangles; pixels/s from their area
//   micro/wu_lines                        DrawEdge; pixels/s, two per step
//   micro/reduce/f<F>                     SuperSampleBitmap per factor F
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cases.h"
#include "demo_run.h"
#include "world3d/world.h"

namespace world3d::bench {

namespace {

constexpr int32_t MicroKey = 2;
// The shift gives 400 << 2 = 1600. The one value serves as width and height alike, so it relies on
// a square client area and on key 2 enlarging each side by 4; a new key must keep the shift equal
// to the factor.
constexpr int32_t MicroSide = ClientWidth << MicroKey;
constexpr int32_t Shapes = 64;

std::unique_ptr<T3DWorld> MicroWorld(int32_t key) {
  auto world = std::make_unique<T3DWorld>();
  world->SetViewport(TRect{0, 0, ClientWidth, ClientHeight});
  world->SetSuperSample(uint8_t(2 * key));
  // One empty frame stretches the written output frame over the whole
  // target, so no page of the target is still an untouched zero page.
  TBitmap& frame = world->Bitmap;
  // One memset covers the whole frame, which relies on the rows lying one after another in memory
  // from row 0 upwards.
  std::memset(frame.ScanLine(0), 0x5A, frame.Stride() * std::size_t(frame.Height()));
  world->Render();
  return world;
}

float Coordinate(std::mt19937& random) {
  return std::uniform_real_distribution<float>(0.0f, float(MicroSide))(random);
}

template <class Corner>
double TriangleArea(const Corner& a, const Corner& b, const Corner& c) {
  // Half the absolute cross product of two sides, so either winding counts as positive: (0,0),
  // (4,0), (0,3) gives |4 * 3 - 0 * 0| / 2 = 6.
  return std::abs(double(b.X - a.X) * (c.Y - a.Y) - double(c.X - a.X) * (b.Y - a.Y)) / 2;
}

void FinishFill(benchmark::State& state, double pixelsPerPass) {
  // Called after the timed loop, when iterations() is final; the total divided by the measured
  // time becomes the pixel rate.
  state.SetItemsProcessed(int64_t(double(state.iterations()) * pixelsPerPass));
  state.SetLabel("items = pixels");
  if (const std::string messages = TakeMessages(); !messages.empty()) {
    state.SkipWithError(messages.c_str());
  }
}

void GouraudFill(benchmark::State& state) {
  auto world = MicroWorld(MicroKey);
  std::mt19937 random(6);
  std::vector<TGouraudTriangle> triangles(Shapes);
  double pixels = 0;
  for (TGouraudTriangle& t : triangles) {
    for (TGouraudVertex& corner : t) {
      // Braces evaluate their items left to right, so the draws come in a fixed order and the
      // fixed seed repeats the same triangles; the mask keeps a 24-bit colour.
      corner = {Coordinate(random), Coordinate(random), int32_t(random() & 0xFFFFFF)};
    }
    pixels += TriangleArea(t[0], t[1], t[2]);
  }
  for (auto _ : state) {
    for (const TGouraudTriangle& t : triangles) world->GouraudPoly(MicroSide - 1, MicroSide - 1, t);
  }
  FinishFill(state, pixels);
}

TVectorS RandomDirection(std::mt19937& random, float length) {
  std::normal_distribution<float> normal;
  // Three independent normal draws favour no direction once scaled to unit length; uniform draws
  // from a cube would crowd towards its corners.
  const TVectorS v{normal(random), normal(random), normal(random)};
  return ScaleVectorS(UnitVectorS(v), length);
}

void PhongFill(benchmark::State& state) {
  auto world = MicroWorld(MicroKey);
  std::mt19937 random(7);
  std::vector<TPhongTriangle> triangles(Shapes);
  double pixels = 0;
  for (TPhongTriangle& t : triangles) {
    for (TPhongVertex& corner : t) {
      corner = {Coordinate(random), Coordinate(random), RandomDirection(random, 1.0f),
                RandomDirection(random, 900.0f)};
    }
    pixels += TriangleArea(t[0], t[1], t[2]);
  }
  for (auto _ : state) {
    for (const TPhongTriangle& t : triangles) {
      // The limits passed are the last column and row, 1599, whereas DrawEdge below is given the
      // full side, 1600.
      world->PhongPoly(MicroSide - 1, MicroSide - 1, t, 40, 90, 140, 75);
    }
  }
  FinishFill(state, pixels);
}

void WuLines(benchmark::State& state) {
  auto world = MicroWorld(MicroKey);
  std::mt19937 random(8);
  // Both bounds are inclusive, so the ends are whole pixels from 0 to 1599.
  std::uniform_int_distribution<int32_t> coordinate(0, MicroSide - 1);
  struct Line {
    int32_t X1, Y1, X2, Y2;
  };
  std::vector<Line> lines(Shapes * 16);
  double pixels = 0;
  for (Line& line : lines) {
    line = {coordinate(random), coordinate(random), coordinate(random), coordinate(random)};
    // The longer axis sets the step count, plus one for the end pixel: (0,0) to (10,3) counts 2 *
    // (10 + 1) = 22.
    pixels += 2.0 * (std::max(std::abs(line.X2 - line.X1), std::abs(line.Y2 - line.Y1)) + 1);
  }
  for (auto _ : state) {
    for (const Line& l : lines) {
      world->DrawEdge(l.X1, l.Y1, l.X2, l.Y2, MicroSide, MicroSide, 250, 200, 150);
    }
  }
  FinishFill(state, pixels);
}

void Reduce(benchmark::State& state, int32_t key) {
  auto world = MicroWorld(key);
  for (auto _ : state) world->SuperSampleBitmap();
  const double side = double(ClientWidth) * FactorOfKey(key);
  // Counts the enlarged source at four bytes a pixel, not the smaller result: factor 4 gives 1600
  // * 1600 * 4 = 10,240,000 bytes per iteration.
  state.SetBytesProcessed(int64_t(double(state.iterations()) * side * side * 4));
  if (const std::string messages = TakeMessages(); !messages.empty()) {
    state.SkipWithError(messages.c_str());
  }
}

}  // namespace

void RegisterMicroCases() {
  benchmark::RegisterBenchmark("micro/gouraud_fill", GouraudFill)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("micro/phong_fill", PhongFill)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("micro/wu_lines", WuLines)->Unit(benchmark::kMillisecond)->UseRealTime();
  // Starts at 1 because key 0 sets level 0, which has no enlarged target to reduce.
  for (int32_t key = 1; key < SuperKeys; ++key) {
    const std::string name = "micro/reduce/f" + std::to_string(FactorOfKey(key));
    benchmark::RegisterBenchmark(name.c_str(), Reduce, key)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
}

}  // namespace world3d::bench
