// The world's frame set-up: the viewport, the supersampling level and the
// two row tables through which every scan converter reaches its pixels.
// Drawing itself is elsewhere (the frame pipeline and one unit per routine).
//
// Our frames are stored top-down, so row-table entry y is ScanLine(0) plus
// y times the stride: the top row first, each following row one stride
// further on.
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include <algorithm>
#include <thread>

#include "render/drawn_blocks.h"
#include "render/frame_bands.h"
#include "render/frame_plan.h"
#include "world3d/message.h"
#include "world3d/world.h"

namespace world3d {
namespace {

TScanlines RowsOf(TBitmap& bitmap) {
  TScanlines rows(std::size_t(bitmap.Height()));
  for (int32_t y = 0; y < bitmap.Height(); ++y) rows[y] = bitmap.ScanLine(y);
  return rows;
}

std::string NoMemoryText(int level, int64_t width, int64_t height, int keptLevel) {
  return "Not enough memory for supersampling level " + std::to_string(level) + " (" +
         std::to_string(width) + " x " + std::to_string(height) + " frame); staying at level " +
         std::to_string(keptLevel);
}

}  // namespace

T3DWorld::T3DWorld()
    : drawnBlocks_(std::make_unique<DrawnBlocks>()),
      plan_(std::make_unique<FramePlan>()),
      bands_(std::make_unique<BandDrawer>()) {}
T3DWorld::~T3DWorld() = default;

int32_t T3DWorld::HardwareThreads() {
  const unsigned threads = std::thread::hardware_concurrency();
  return threads == 0 ? 1 : int32_t(std::min(threads, 256u));
}

const TBitmap& T3DWorld::DrawingTarget() const {
  if (superLevel_ == 0) return Bitmap;
  if (!superBitmap_) throw std::logic_error("the enlarged frame is not kept: it exists only in bands");
  return *superBitmap_;
}

int32_t T3DWorld::DrawingWidth() const {
  return superLevel_ > 0 ? superRect_.Right : Bitmap.Width();
}
int32_t T3DWorld::DrawingHeight() const {
  return superLevel_ > 0 ? superRect_.Bottom : Bitmap.Height();
}

void T3DWorld::SetSuperBitmapKept(bool AKept) {
  if (AKept == keepSuperBitmap_) return;
  if (superLevel_ == 0 || !AKept) {
    keepSuperBitmap_ = AKept;
    if (superLevel_ > 0) {
      superBitmap_.reset();
      scanlines_.clear();
    }
    return;
  }
  // Kept again while supersampling: the whole frame is made now, and the
  // world stays with scratch bands when it cannot be had.
  auto frame = std::make_unique<TBitmap>();
  TScanlines rows;
  try {
    frame->SetSize(superRect_.Right, superRect_.Bottom);
    rows = RowsOf(*frame);
  } catch (const std::bad_alloc&) {
    ShowMessage("Not enough memory to keep the enlarged frame (" +
                std::to_string(superRect_.Right) + " x " + std::to_string(superRect_.Bottom) +
                "); drawing it band by band");
    return;
  }
  superBitmap_ = std::move(frame);
  scanlines_ = std::move(rows);
  keepSuperBitmap_ = true;
}

void T3DWorld::SetViewport(const TRect& ARect) {
  // The new output frame and its row table are made first: if either cannot
  // be had, the error reaches the caller with the world untouched.
  TBitmap frame;
  frame.SetSize(ARect.Right, ARect.Bottom);
  TScanlines rows = RowsOf(frame);

  Viewport = ARect;
  Camera.CenterX = ARect.Right >> 1;
  Camera.CenterY = ARect.Bottom >> 1;
  // Moving the frame keeps its pixel block where it is, so `rows` stays valid.
  // Every table of the old size is dropped with it: the world is at level 0
  // for the new size until the level it had is built again.
  Bitmap = std::move(frame);
  const uint8_t level = superLevel_;
  superBitmap_.reset();
  viewScanlines_.clear();
  scanlines_ = std::move(rows);
  superLevel_ = 0;
  superShift_ = 0;
  superFactor_ = 1;
  if (level > 0) SetSuperSample(level);
}

void T3DWorld::SetSuperSample(uint8_t ALevel) {
  // 1 << 15 >> 1 = 128 is the largest factor that fits superFactor_'s byte.
  if (ALevel > 15) {
    throw std::out_of_range("supersampling level " + std::to_string(ALevel) + " is not 0 to 15");
  }
  const uint8_t level = ALevel & ~1u;  // an odd level acts as the even one below
  const uint8_t shift = ALevel >> 1;

  if (level == 0) {
    TScanlines rows = RowsOf(Bitmap);
    superLevel_ = 0;
    superShift_ = 0;
    superFactor_ = 1;
    scanlines_ = std::move(rows);
    // Nothing reads the output frame's table at level 0; emptying it means no
    // table ever points into a released frame.
    viewScanlines_.clear();
    superBitmap_.reset();
    return;
  }

  // The enlarged frame and both tables are made before anything is released,
  // so a frame that cannot be had leaves the world exactly at the level it
  // had, with its frames and tables intact. Freeing the old frame first would
  // make room sooner, but then a failure would leave no frame for the old
  // level either; holding both for a moment is the price of that guarantee.
  // (The size is taken from the output frame itself, which is what the
  // tables must describe; it equals the viewport's for any valid rectangle.)
  const int64_t width = int64_t(Bitmap.Width()) << shift;
  const int64_t height = int64_t(Bitmap.Height()) << shift;
  std::unique_ptr<TBitmap> frame;
  TScanlines superRows;
  TScanlines viewRows;
  try {
    // The enlarged size must fit the int32 fields of superRect_.
    constexpr int64_t largest = std::numeric_limits<int32_t>::max();
    if (width > largest || height > largest) throw std::bad_alloc();
    // With scratch bands there is no whole enlarged frame to make.
    if (keepSuperBitmap_) {
      frame = std::make_unique<TBitmap>();
      frame->SetSize(int32_t(width), int32_t(height));
      superRows = RowsOf(*frame);
    }
    viewRows = RowsOf(Bitmap);
  } catch (const std::bad_alloc&) {
    ShowMessage(NoMemoryText(level, width, height, superLevel_));
    return;
  }

  superLevel_ = level;
  superShift_ = shift;
  superFactor_ = uint8_t(1u << shift);
  superRect_ = {0, 0, int32_t(width), int32_t(height)};
  superBitmap_ = std::move(frame);
  viewScanlines_ = std::move(viewRows);
  scanlines_ = std::move(superRows);
}

}  // namespace world3d
