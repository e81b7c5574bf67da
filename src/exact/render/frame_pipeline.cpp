// The frame pipeline: the supersampling state and enlarged frame, the one
// submit path of the drawing calls, and the jobs the band drawer runs for a
// frame, for a call outside Render and for SuperSampleBitmap.
#include "exact/render/frame_pipeline.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "exact/render/triangle_walk.h"
#include "world3d/message.h"
#include "world3d/world.h"

namespace world3d {
namespace {

// The chunk of per-face work this thread is running, if any: its drawing
// calls join the chunk instead of the frame (PlanInChunks).
thread_local PlanChunk* chunkOfThisThread = nullptr;

std::string NoMemoryText(int level, int64_t width, int64_t height, int keptLevel) {
  return "Not enough memory for supersampling level " + std::to_string(level) + " (" +
         std::to_string(width) + " x " + std::to_string(height) + " frame); staying at level " +
         std::to_string(keptLevel);
}

}  // namespace

FramePipeline::FramePipeline(T3DWorld& world) : world_(world) {}
FramePipeline::~FramePipeline() = default;

FrameMode FramePipeline::Mode() const {
  if (level_ == 0) return FrameMode::OutputFrame;
  return enlarged_ ? FrameMode::KeptEnlarged : FrameMode::ScratchBands;
}

int32_t FramePipeline::TargetWidth() const {
  return level_ > 0 ? enlargedWidth_ : world_.Bitmap.Width();
}
int32_t FramePipeline::TargetHeight() const {
  return level_ > 0 ? enlargedHeight_ : world_.Bitmap.Height();
}

int32_t FramePipeline::DrawingThreads() const { return std::max(world_.Threads, 1); }

void FramePipeline::ResetLevel() {
  enlarged_.reset();
  level_ = 0;
  shift_ = 0;
  factor_ = 1;
}

void FramePipeline::SetLevel(uint8_t ALevel) {
  // 1 << 15 >> 1 = 128 is the largest factor that fits factor_'s byte.
  if (ALevel > 15) {
    throw std::out_of_range("supersampling level " + std::to_string(ALevel) + " is not 0 to 15");
  }
  const uint8_t level = ALevel & ~1u;  // an odd level acts as the even one below
  const uint8_t shift = ALevel >> 1;
  if (level == 0) {
    ResetLevel();
    return;
  }

  // The enlarged frame is made before anything is released, so a frame that
  // cannot be had leaves the pipeline exactly at the level it had, with its
  // frame intact. Freeing the old frame first would make room sooner, but
  // then a failure would leave no frame for the old level either; holding
  // both for a moment is the price of that guarantee. (The size is taken
  // from the output frame itself; it equals the viewport's for any valid
  // rectangle.)
  const int64_t width = int64_t(world_.Bitmap.Width()) << shift;
  const int64_t height = int64_t(world_.Bitmap.Height()) << shift;
  std::unique_ptr<TBitmap> frame;
  try {
    // The enlarged size must fit the int32 sizes of a frame.
    constexpr int64_t largest = std::numeric_limits<int32_t>::max();
    if (width > largest || height > largest) throw std::bad_alloc();
    // With scratch bands there is no whole enlarged frame to make.
    if (keepEnlarged_) {
      frame = std::make_unique<TBitmap>();
      frame->SetSize(int32_t(width), int32_t(height));
    }
  } catch (const std::bad_alloc&) {
    ShowMessage(NoMemoryText(level, width, height, level_));
    return;
  }

  level_ = level;
  shift_ = shift;
  factor_ = uint8_t(1u << shift);
  enlargedWidth_ = int32_t(width);
  enlargedHeight_ = int32_t(height);
  enlarged_ = std::move(frame);
}

void FramePipeline::KeepEnlarged(bool keep) {
  if (keep == keepEnlarged_) return;
  if (level_ == 0 || !keep) {
    keepEnlarged_ = keep;
    enlarged_.reset();
    return;
  }
  // Kept again while supersampling: the whole frame is made now, and the
  // pipeline stays with scratch bands when it cannot be had.
  auto frame = std::make_unique<TBitmap>();
  try {
    frame->SetSize(enlargedWidth_, enlargedHeight_);
  } catch (const std::bad_alloc&) {
    ShowMessage("Not enough memory to keep the enlarged frame (" + std::to_string(enlargedWidth_) +
                " x " + std::to_string(enlargedHeight_) + "); drawing it band by band");
    return;
  }
  enlarged_ = std::move(frame);
  keepEnlarged_ = true;
}

FrameSettings FramePipeline::ReadSettings() const {
  FrameSettings settings;
  settings.shift = shift_;
  settings.factor = factor_;
  settings.viewportWidth = world_.Viewport.Right;
  settings.viewportHeight = world_.Viewport.Bottom;
  settings.threads = DrawingThreads();
  return settings;
}

FrameSettings FramePipeline::Settings() const {
  return planning_ ? settings_ : ReadSettings();
}

WorkerPool* FramePipeline::Pool() { return bands_.Pool(Settings().threads); }

PlanChunk* FramePipeline::DirectToChunk(PlanChunk* chunk) {
  return std::exchange(chunkOfThisThread, chunk);
}

void FramePipeline::JoinChunk(const PlanChunk& chunk) {
  for (const std::string& text : chunk.messages) ShowMessage(text);
  parts_.push_back(&chunk.plan);
  for (const PixelBox& box : chunk.marks) drawnBlocks_.Mark(box);
}

FramePlan& FramePipeline::SerialPart() {
  if (parts_.back() == serialPart_) return *serialPart_;
  // Chunks were joined after it: the calling thread's items follow them.
  if (tailsUsed_ == tails_.size()) tails_.emplace_back();
  FramePlan& tail = tails_[tailsUsed_++];
  tail.Clear();
  parts_.push_back(&tail);
  serialPart_ = &tail;
  return tail;
}

void FramePipeline::MarkDrawn(const PixelBox& box) {
  if (!drawnBlocks_.Recording()) return;
  if (chunkOfThisThread) {
    chunkOfThisThread->marks.push_back(box);
  } else {
    drawnBlocks_.Mark(box);
  }
}

void FramePipeline::StartPlan() {
  plan_.Clear();
  parts_.assign(1, &plan_);
  serialPart_ = &plan_;
  tailsUsed_ = 0;
  chunksUsed_ = 0;
  settings_ = ReadSettings();
  if (level_ > 0) drawnBlocks_.Start(world_.Bitmap.Width(), world_.Bitmap.Height(), shift_);
  planning_ = true;
}

FrameJob FramePipeline::JobFor(const JoinedPlan& plan, int32_t width, int32_t height,
                               int32_t threads) {
  FrameJob job;
  job.plan = &plan;
  job.mode = Mode();
  job.output = &world_.Bitmap;
  job.enlarged = enlarged_.get();
  job.targetWidth = width;
  job.targetHeight = height;
  job.shift = shift_;
  const int64_t factor = int64_t(1) << shift_;
  job.bandRows = world_.BandRows > 0
                     ? (int64_t(world_.BandRows) + factor - 1) / factor * factor
                     : BandDrawer::AutomaticBandRows(width, height, shift_, threads);
  return job;
}

// At level 0 straight into Bitmap; while supersampling each band is
// stretched from Bitmap, drawn and (when the frame got to its end) reduced
// back. A kept enlarged frame is stretched whole, as callers may read it;
// scratch bands are needed only when the output frame is to change.
void FramePipeline::DrawPlanned(bool reachedEnd) {
  try {
    const int32_t threads = settings_.threads;
    joined_.Assign(parts_);
    FrameJob job = JobFor(joined_, TargetWidth(), TargetHeight(), threads);
    job.stretch = job.mode != FrameMode::OutputFrame;
    job.reduce = job.mode != FrameMode::OutputFrame && reachedEnd;
    job.blocks = job.mode != FrameMode::OutputFrame ? &drawnBlocks_ : nullptr;
    const bool idle = job.mode == FrameMode::OutputFrame
                          ? joined_.Empty()
                          : job.mode == FrameMode::ScratchBands && !job.reduce;
    if (!idle) bands_.Draw(job, threads);
  } catch (...) {
    drawnBlocks_.Stop();
    throw;
  }
  drawnBlocks_.Stop();
}

// A drawing call outside Render: the one item, drawn at once into the whole
// drawing target.
void FramePipeline::DrawAtOnce(const FramePlan& plan) {
  if (Mode() == FrameMode::ScratchBands) {
    throw GuardFault("no enlarged frame to draw into: it exists only in bands");
  }
  const int32_t threads = DrawingThreads();
  const JoinedPlan one(plan);
  bands_.Draw(JobFor(one, TargetWidth(), TargetHeight(), threads), threads);
}

void FramePipeline::ReduceWhole() {
  const int64_t factor = factor_;
  const int64_t width = world_.Bitmap.Width();
  const int64_t height = world_.Bitmap.Height();
  // The enlarged frame must hold this factor's blocks of every output pixel;
  // anything else would read or write outside a frame.
  if (level_ == 0 || !enlarged_ || enlarged_->Width() < width * factor ||
      enlarged_->Height() < height * factor) {
    throw GuardFault("no enlarged frame to reduce");
  }
  const int32_t threads = DrawingThreads();
  const FramePlan empty;
  const JoinedPlan nothing(empty);
  FrameJob job = JobFor(nothing, int32_t(width * factor), int32_t(height * factor), threads);
  job.reduce = true;
  bands_.Draw(job, threads);
}

template <class Add>
void FramePipeline::Submit(Add&& add) {
  if (planning_) {
    add(chunkOfThisThread ? chunkOfThisThread->plan : SerialPart());
    return;
  }
  FramePlan single;
  add(single);
  DrawAtOnce(single);
}

void FramePipeline::SubmitGouraud(const gouraud_spans::Prepared& triangle) {
  const int64_t failure = triangle_walk::FailingRow(triangle, TargetHeight());
  if (drawnBlocks_.Recording()) MarkDrawn(triangle_walk::Bounds(triangle));
  Submit([&](FramePlan& plan) {
    plan.AddGouraud(triangle, triangle.FirstRow(), triangle.LastRow(), failure);
  });
  if (failure != triangle_walk::kNoFailure) throw GuardFault("row outside the row table");
}

void FramePipeline::SubmitPhong(const phong_spans::Prepared& triangle,
                                const phong_spans::Light& light) {
  const int64_t failure = triangle_walk::FailingRow(triangle, TargetHeight());
  if (drawnBlocks_.Recording()) MarkDrawn(triangle_walk::Bounds(triangle));
  Submit([&](FramePlan& plan) {
    plan.AddPhong(triangle, light, triangle.FirstRow(), triangle.LastRow(), failure);
  });
  if (failure != triangle_walk::kNoFailure) throw GuardFault("row outside the row table");
}

// Fill and outline stay within the points' box (one pixel more to spare).
void FramePipeline::SubmitPolygon(const std::vector<TPoint>& points, TColor color) {
  PixelBox box;
  for (const TPoint& point : points) box.AddPoint(point.X, point.Y);
  box = box.Widened(1);
  MarkDrawn(box);
  if (box.Empty()) return;
  Submit([&](FramePlan& plan) {
    plan.AddPolygon(points, color, box.top, box.bottom);
  });
}

// Every pixel lies within the end points' box or one row (column) past it.
void FramePipeline::SubmitEdge(const wireframe_edges::Edge& edge) {
  PixelBox box;
  box.AddPoint(edge.x1, edge.y1);
  box.AddPoint(edge.x2, edge.y2);
  box = box.Widened(1);
  MarkDrawn(box);
  Submit([&](FramePlan& plan) { plan.AddEdge(edge, box.top, box.bottom); });
}

}  // namespace world3d
