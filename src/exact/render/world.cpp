// The world's frame set-up: the viewport and the supersampling settings,
// handed on to the frame pipeline that keeps the enlarged frame. Drawing
// itself is elsewhere (the frame pipeline and one unit per routine).
#include <algorithm>
#include <stdexcept>
#include <utility>

#include "exact/render/depth_order_drawer.h"
#include "exact/render/frame_pipeline.h"
#include "parallel/thread_count.h"
#include "world3d/world.h"

namespace world3d {

T3DWorld::T3DWorld()
    : pipeline_(std::make_unique<FramePipeline>(*this)) {}
T3DWorld::~T3DWorld() = default;

int32_t T3DWorld::HardwareThreads() { return AllThreads(); }

uint8_t T3DWorld::SuperLevel() const { return pipeline_->Level(); }
uint8_t T3DWorld::SuperFactor() const { return pipeline_->Factor(); }
const TSurface& T3DWorld::Surface() const {
  static const TSurface none;
  return depthOrder_ ? depthOrder_->Surface() : none;
}
const TBitmap* T3DWorld::SuperBitmap() const { return pipeline_->Enlarged(); }
bool T3DWorld::SuperBitmapKept() const { return pipeline_->EnlargedKept(); }

const TBitmap& T3DWorld::DrawingTarget() const {
  if (pipeline_->Level() == 0) return Bitmap;
  if (!pipeline_->Enlarged()) {
    throw std::logic_error("the enlarged frame is not kept: it exists only in bands");
  }
  return *pipeline_->Enlarged();
}

void T3DWorld::SetSuperBitmapKept(bool AKept) { pipeline_->KeepEnlarged(AKept); }

void T3DWorld::SetViewport(const TRect& ARect) {
  // The new output frame is made first: if it cannot be had, the error
  // reaches the caller with the world untouched.
  TBitmap frame;
  frame.SetSize(ARect.Right, ARect.Bottom);

  Viewport = ARect;
  Camera.CenterX = ARect.Right >> 1;
  Camera.CenterY = ARect.Bottom >> 1;
  // The enlarged frame of the old size goes with it: the world is at level 0
  // for the new size until the level it had is built again.
  Bitmap = std::move(frame);
  const uint8_t level = pipeline_->Level();
  pipeline_->ResetLevel();
  if (level > 0) SetSuperSample(level);
}

void T3DWorld::SetSuperSample(uint8_t ALevel) { pipeline_->SetLevel(ALevel); }

}  // namespace world3d
