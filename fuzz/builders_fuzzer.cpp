// Fuzz target: the four model builders with any parameters (profiles and
// grids of any shape, ragged or empty, any numbers including infinities and
// NaN, any solid, level, size and colour, and no model at all), one to three
// builds into the same model, then the model is copied, moved, turned and
// drawn in every mode on a small frame. Builders refuse or report what they
// cannot build; nothing may crash, leak or hang.
//
// Counts are kept to at most about a thousand faces per model so that one
// input runs in milliseconds: large meshes are a matter of time, not of
// soundness.
#include <cstddef>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>

#include "fuzz_input.h"
#include "small_world.h"
#include "world3d/builders.h"

using namespace world3d;
using namespace world3d::fuzz;

namespace {

TFloatArray Reals(FuzzInput& in, int32_t count, double span) {
  TFloatArray values;
  for (int32_t i = 0; i < count; ++i) values.push_back(in.Real(span));
  return values;
}

// A small count, or one the builder must refuse. Counts in between (say a
// hundred million segments) are valid and would build a model of gigabytes,
// which costs memory and time but is no fault.
int32_t Segments(FuzzInput& in) {
  static constexpr std::array<int32_t, 6> refused{std::numeric_limits<int32_t>::min(), -1, 0, 2,
                                                  std::numeric_limits<int32_t>::max() - 1,
                                                  std::numeric_limits<int32_t>::max()};
  if (in.IntInRange(0, 9) == 0) return in.Pick(refused);
  return in.IntInRange(-2, 48);
}

void BuildOne(FuzzInput& in, T3DModel* model) {
  switch (in.IntInRange(0, 3)) {
    case 0: {
      const int32_t points = in.IntInRange(0, 10);
      const TFloatArray heights = Reals(in, points, 400.0);
      const TFloatArray radii = Reals(in, in.IntInRange(0, points + 2), 64.0);
      TColorArray colors;
      for (int32_t i = in.IntInRange(0, points + 2); i > 0; --i) colors.push_back(in.Color());
      BuildSolidOfRevolution(model, heights, radii, colors, Segments(in));
      break;
    }
    case 1: {
      T2DFloatArray grid;
      for (int32_t rows = in.IntInRange(0, 9); rows > 0; --rows) {
        grid.push_back(Reals(in, in.IntInRange(0, 9), 100.0));
      }
      const TColor color = in.Color();
      const double rowSpacing = in.Real(250.0);
      const double columnSpacing = in.Real(200.0);
      BuildSurface(model, grid, color, rowSpacing, columnSpacing, in.Real(1.0));
      break;
    }
    case 2: {
      const uint8_t solid = in.Byte();
      const TColor color = in.Color();
      const double size = in.Real(60.0);
      BuildPlatonicSolid(model, solid, color, size, in.Bool());
      break;
    }
    default: {
      const uint8_t start = in.Bool() ? in.Byte() : uint8_t(in.IntInRange(0, 3));
      const bool edges = in.Bool();
      const auto levels = uint8_t(in.IntInRange(0, edges ? 2 : 3));
      const double radius = in.Real(60.0);
      const TColor color = in.Color();
      BuildGeoSphere(model, start, levels, radius, color, in.Bool(), edges);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  SilenceMessages();
  FuzzInput in(data, size);
  if (in.IntInRange(0, 31) == 0) {
    BuildOne(in, nullptr);
    return 0;
  }

  auto model = std::make_unique<T3DModel>();
  for (int32_t builds = in.IntInRange(1, 3); builds > 0; --builds) BuildOne(in, model.get());

  auto copy = std::make_unique<T3DModel>();
  copy->Assign(*model);
  copy->Pivot = TVector{in.Real(100.0), in.Real(100.0), in.Real(100.0)};
  copy->Translate(TVector{in.Real(100.0), in.Real(100.0), 300.0 + in.Real(100.0)});
  copy->Rotate(in.Byte(), in.Real(3.0));
  copy->Color = in.Color();

  T3DWorld world;
  world.SetViewport(TRect{0, 0, 32, 32});
  world.SetSuperSample(uint8_t(in.IntInRange(0, 2)));
  world.Camera.FocalLength = 48;
  world.Camera.SetupFrustum();
  world.Camera.Position = TVector{0.0, 0.0, -200.0};
  world.LightPos = TVector{400.0, -800.0, 0.0};
  world.Diffuse = 140;
  world.Ambient = 75;
  world.Wireframe = in.Bool();
  world.Phong = in.Bool();
  world.BackfaceCulling = in.Bool();
  world.Models.push_back(std::move(model));
  world.Models.push_back(std::move(copy));
  world.Render();
  return 0;
}
