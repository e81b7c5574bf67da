// Start-up of the demo core for the benchmark: mode and level chosen through
// the demo's own key handler, and a stand-in help overlay.
#include "demo_run.h"

namespace world3d::bench {

namespace {

// The front-end renders the help text with a font; the core only stamps the
// finished overlay. A stand-in with text-like coverage (every third pixel
// lit) costs the stamp the same work without a font.
void FillHelpOverlay(TBitmap& overlay) {
  overlay.SetSize(HelpWidth, HelpHeight);
  for (int32_t y = 2; y < HelpHeight - 2; ++y) {
    for (int32_t x = 0; x < HelpWidth; x += 3) overlay.SetPixelValue(x, y, 0xFFFFFF);
  }
}

}  // namespace

uint16_t ModeKey(DrawMode mode) {
  switch (mode) {
    case DrawMode::Wireframe:
      return 'W';
    case DrawMode::Flat:
      return 'F';
    case DrawMode::Gouraud:
      return 'G';
    case DrawMode::Phong:
      return 'P';
  }
  return 'G';
}

const char* ModeName(DrawMode mode) {
  switch (mode) {
    case DrawMode::Wireframe:
      return "wireframe";
    case DrawMode::Flat:
      return "flat";
    case DrawMode::Gouraud:
      return "gouraud";
    case DrawMode::Phong:
      return "phong";
  }
  return "?";
}

std::unique_ptr<Demo> StartDemo(DrawMode mode, int32_t key, const RunShape& shape) {
  auto demo = std::make_unique<Demo>();
  demo->Start(DemoSetup{.Seed = 1,
                        .Stars = true,
                        .Width = shape.width,
                        .Height = shape.height,
                        .Threads = shape.threads,
                        .KeepSuperBitmap = shape.keepSuperBitmap});
  FillHelpOverlay(demo->HelpBitmap);
  demo->KeyDown(ModeKey(mode));
  demo->KeyDown(uint16_t('0' + key));
  return demo;
}

void RunTicks(Demo& demo, int32_t ticks) {
  for (int32_t i = 0; i < ticks; ++i) demo.Tick();
}

}  // namespace world3d::bench
