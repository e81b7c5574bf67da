// FramePipeline: everything between T3DWorld's drawing routines and the
// pixels. It owns the supersampling state and the enlarged frame, the
// frame's plan, the record of drawn blocks and the band drawer, and it is
// the one path by which a drawing call reaches a frame. The world holds it
// behind one opaque pointer. Internal to the renderer.
//
// One Render call (world_render.cpp), and who does what:
//
//   Plan(): the plan is emptied, the frame's settings read once
//   (FrameSettings: factor, viewport, threads; Settings()), the drawn-block record
//   started; then, on the calling thread alone (Threads 1), or in chunks of
//   faces on the band drawer's workers (the calling one among them) with
//   each chunk's results and messages joined on the calling thread in the
//   serial order:
//       frustum planes                           camera.cpp (src/exact/camera)
//       wireframe: project, cull, sort edges     wireframe.cpp (calling thread)
//       solid: cull models and faces             visible_faces.cpp
//       light and project each vertex once       vertex_pass.cpp
//       sort                                     world_render.cpp (calling thread)
//       each face, far to near, handed the       face_drawers.h: flat_face.cpp;
//         frame's settings: light, corners       gouraud.cpp, phong.cpp through
//         or fan of triangles, set-up            fan_face.h (face_fan.h),
//                                                triangle_walk.h
//       -> Submit*: one item per triangle,       frame_plan.h, drawn_blocks.h
//          polygon or edge, with the rows it     (PlanInChunks: into the
//          may write; its blocks marked drawn    chunk's plan, joined in order)
//   DrawPlanned(): the band drawer, on the      frame_bands.cpp (DrawBand: the
//   frame's threads (the calling one among      steps below in order),
//   them); each band goes to one thread, and    worker_pool.cpp
//   each thread writes only its bands' rows:
//     prepare the band: its rows by the         band_steps.cpp (RowsOf, Stretch),
//       frame's mode, stretched from Bitmap      canvas.cpp (StretchRow)
//       (its drawn blocks only, with scratch
//       bands)
//     draw its items in the plan's order,        frame_bands.cpp (DrawItems, DrawItem):
//       restricted to its rows                   gouraud.cpp, phong.cpp (+ phong_pixels),
//                                                canvas_polygon.cpp, canvas_line.cpp,
//                                                wireframe.cpp
//     reduce its drawn blocks into Bitmap        band_steps.cpp (Reduce),
//                                                supersample_rows.cpp, drawn_blocks.h
//   calling thread: the record stopped, Render returns once every band is done.
//
// In the per-face chunks a thread writes only its chunk's results (plan,
// drawn-block boxes, captured messages), the faces of its chunk and the
// vertices its chunk prepares (vertex_pass.h); the frame's settings (one
// value, read before the chunks start), the world's settings, camera and
// models are otherwise read-only until the chunks are joined.
// The plan is read-only while the bands are drawn; a thread's cursors and
// scratch band are its own; Bitmap's rows are each written by the one
// thread that holds their band. The
// frame's mode (FrameMode, frame_bands.h) says where the items go: the
// output frame (no supersampling), the kept enlarged frame, or per-thread
// scratch bands of it.
//
// Two side paths take the same road:
//   - A drawing call made outside Render (GouraudPoly, PhongPoly, FlatFace,
//     DrawEdge ... called by a caller or a test) reads the settings as they
//     are at the call, and each item is a one-item
//     plan drawn at once, band by band, into the whole drawing target:
//     nothing is stretched or reduced. With scratch bands there is no target
//     to draw into: the call reports a failure.
//   - SuperSampleBitmap reduces the whole kept enlarged frame into Bitmap: an
//     empty plan whose bands are only reduced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "parallel/chunked_run.h"
#include "exact/geometry/message_capture.h"
#include "exact/render/drawn_blocks.h"
#include "exact/render/frame_bands.h"
#include "exact/render/frame_plan.h"
#include "exact/render/frame_settings.h"
#include "exact/render/gouraud_spans.h"
#include "exact/render/phong_spans.h"
#include "exact/render/wireframe_edges.h"
#include "world3d/bitmap.h"
#include "world3d/mesh.h"
#include "world3d/world.h"

namespace world3d {

class T3DWorld;
class WorkerPool;

// What one chunk of Render's per-face work, run on a worker thread, leaves
// for the frame: the items its drawing calls planned, the boxes of drawn
// blocks they marked (while the record is kept) and the messages it showed,
// held until the calling thread joins the chunks in order.
struct PlanChunk {
  FramePlan plan;
  std::vector<PixelBox> marks;
  std::vector<std::string> messages;
  std::exception_ptr failure;  // what ended the chunk's work early, if anything
};

class FramePipeline {
 public:
  // The pipeline draws into `world`'s Bitmap with its Threads and BandRows.
  explicit FramePipeline(T3DWorld& world);
  ~FramePipeline();
  FramePipeline(const FramePipeline&) = delete;
  FramePipeline& operator=(const FramePipeline&) = delete;

  // The supersampling state (see T3DWorld::SuperLevel and friends).
  uint8_t Level() const { return level_; }
  uint8_t Shift() const { return shift_; }
  uint8_t Factor() const { return factor_; }
  const TBitmap* Enlarged() const { return enlarged_.get(); }
  bool EnlargedKept() const { return keepEnlarged_; }
  FrameMode Mode() const;
  // The drawing target's size: Bitmap's, or the enlarged frame's.
  int32_t TargetWidth() const;
  int32_t TargetHeight() const;

  // Level 0 for a new output frame, with the factor 1 (SetViewport).
  void ResetLevel();
  // Levels 0..15, an odd one acting as the even one below. When the enlarged
  // frame cannot be had, a message says so and nothing changes.
  void SetLevel(uint8_t level);
  // Keeps the enlarged frame whole or only as scratch bands; see
  // T3DWorld::SetSuperBitmapKept.
  void KeepEnlarged(bool keep);

  // The planning half of Render: runs `fill` with every drawing call joining
  // the frame's plan instead of being drawn at once, and returns with the
  // pipeline drawing at once again however `fill` ends.
  template <class Fill>
  void Plan(Fill&& fill) {
    StartPlan();
    try {
      fill();
    } catch (...) {
      planning_ = false;
      throw;
    }
    planning_ = false;
  }
  // The worker pool the frame is drawn with, for the per-face work of Plan:
  // null when Threads is 1 (or less) or its threads cannot be started; the
  // per-face work then runs in its serial form.
  WorkerPool* Pool();

  // Per-face work of Plan in chunks on `pool`: work(begin, end) for each
  // chunk [begin, end) of [0, count) on whichever thread takes it, every
  // drawing call it makes joining the chunk's own plan and every message it
  // shows held in the chunk. Then, on the calling thread and chunk by chunk
  // in order, the messages are shown, the items join the frame's plan and
  // their blocks are marked: the frame and the messages are those of
  // work(0, count) on the calling thread. `work` must touch nothing another
  // chunk touches but through the drawing calls and the message sink.
  template <class Work>
  void PlanInChunks(WorkerPool& pool, std::size_t count, std::size_t chunkSize, Work&& work);

  // The drawing half: the plan, band by band. `reachedEnd` says whether the
  // frame got to its end, which is when a supersampled frame is reduced into
  // Bitmap. Ends the frame (drawn blocks no longer recorded) however it ends;
  // only running out of memory (for a band) can throw.
  void DrawPlanned(bool reachedEnd);

  // Whether Render is planning its frame (a drawing call joins the plan).
  bool Planning() const { return planning_; }
  // The settings of the frame now planned, read once when its planning
  // started; outside Render, those a drawing routine called now is drawn
  // with.
  FrameSettings Settings() const;

  // The drawing calls' one way in: the item joins the plan while planning and
  // is drawn at once otherwise; its blocks are marked drawn. A triangle whose
  // walk fails is drawn up to the failing row and then throws GuardFault.
  void SubmitGouraud(const gouraud_spans::Prepared& triangle);
  void SubmitPhong(const phong_spans::Prepared& triangle, const phong_spans::Light& light);
  void SubmitPolygon(const std::vector<TPoint>& points, TColor color);
  void SubmitEdge(const wireframe_edges::Edge& edge);

  // SuperSampleBitmap: reduces every block of the kept enlarged frame into
  // Bitmap. Throws GuardFault when there is no enlarged frame of Bitmap's
  // size times the factor to reduce.
  void ReduceWhole();

 private:
  void StartPlan();
  // Makes `chunk` (or, for null, the frame) the destination of the drawing
  // calls and messages of this thread; returns the one it replaces.
  static PlanChunk* DirectToChunk(PlanChunk* chunk);
  // Shows the chunk's messages, marks its blocks and adds its plan as the
  // frame's next part: its items are not copied.
  void JoinChunk(const PlanChunk& chunk);
  // The part the calling thread's drawing calls join while planning.
  FramePlan& SerialPart();
  void MarkDrawn(const PixelBox& box);
  // Adds the item through `add` to the frame's plan, or to a one-item plan
  // drawn at once.
  template <class Add>
  void Submit(Add&& add);
  void DrawAtOnce(const FramePlan& plan);
  // The world's and the pipeline's settings as they are now.
  FrameSettings ReadSettings() const;
  // A job for the drawing target with the band height for the threads.
  FrameJob JobFor(const JoinedPlan& plan, int32_t width, int32_t height, int32_t threads);
  int32_t DrawingThreads() const;

  T3DWorld& world_;
  // Kept together by ResetLevel and SetLevel: the enlarged frame is present
  // while level_ > 0 exactly when it is kept.
  uint8_t level_ = 0;
  uint8_t shift_ = 0;
  uint8_t factor_ = 0;  // 1 << shift_ once a level has been set
  int32_t enlargedWidth_ = 0;  // W * factor x H * factor while supersampling
  int32_t enlargedHeight_ = 0;
  bool keepEnlarged_ = true;
  std::unique_ptr<TBitmap> enlarged_;
  // The blocks of the enlarged frame drawn into during the current Render;
  // outside Render every block counts as drawn.
  DrawnBlocks drawnBlocks_;
  bool planning_ = false;
  FrameSettings settings_;  // the frame now planned (or last planned)
  // The frame's plan in parts, in drawing order: plan_ (the calling
  // thread's items), then each chunk's plan as it is joined, and a tail part
  // for calling-thread items after chunks. All kept from frame to frame for
  // their storage; deques, so that a part stays where it is while more are
  // added.
  FramePlan plan_;
  std::deque<PlanChunk> chunks_;
  std::size_t chunksUsed_ = 0;  // this frame's chunks are chunks_[0 .. chunksUsed_)
  std::deque<FramePlan> tails_;
  std::size_t tailsUsed_ = 0;
  std::vector<const FramePlan*> parts_;
  FramePlan* serialPart_ = nullptr;  // the part SerialPart extends
  JoinedPlan joined_;  // parts_ read as one, for the band drawer
  BandDrawer bands_;
};

template <class Work>
void FramePipeline::PlanInChunks(WorkerPool& pool, std::size_t count, std::size_t chunkSize,
                                 Work&& work) {
  const std::size_t chunks = ChunksOf(count, chunkSize);
  // Each call takes chunks of its own, so that parts joined before stay.
  const std::size_t first = chunksUsed_;
  chunksUsed_ += chunks;
  if (chunks_.size() < chunksUsed_) chunks_.resize(chunksUsed_);
  RunInChunks(pool, count, chunkSize, [&](std::size_t begin, std::size_t end, std::size_t c) {
    PlanChunk& chunk = chunks_[first + c];
    chunk.plan.Clear();
    chunk.marks.clear();
    chunk.messages.clear();
    chunk.failure = nullptr;
    MessageCapture capture(chunk.messages);
    PlanChunk* const previous = DirectToChunk(&chunk);
    try {
      work(begin, end);
    } catch (...) {
      chunk.failure = std::current_exception();
    }
    DirectToChunk(previous);
  });
  // A failure ends the work where it would have ended it on one thread.
  for (std::size_t c = first; c < first + chunks; ++c) {
    JoinChunk(chunks_[c]);
    if (chunks_[c].failure) std::rethrow_exception(chunks_[c].failure);
  }
}

}  // namespace world3d
