// BandDrawer: draws a frame's plan (its parts joined, frame_plan.h) band by
// band, on every worker of a pool.
//
// The drawing target is cut into bands of whole rows (whole rows of
// supersampling blocks), each small enough to stay in the second-level cache
// while it is worked on. Per band: the band's rows are filled from the output
// frame by the integral stretch (while supersampling), every item whose rows
// meet the band is drawn in the plan's order, restricted to the band's
// rows, and the band's blocks are reduced into the output frame; the steps
// around the items are band_steps.h's. Each pixel
// lies in exactly one band, and within a band it gets the plan's writes in
// the plan's order, so the pixels do not depend on the band
// layout or on which thread draws which band. Bands are handed out in
// increasing order from one counter, so each worker meets the bands of a
// triangle top to bottom and its cursor walks each row of the triangle once.
//
// Binning: an item goes to every band its rows meet (a count pass and a fill
// pass, item numbers of the whole joined plan kept in the plan's order).
// Internal to the renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "exact/render/drawn_blocks.h"
#include "exact/render/frame_plan.h"
#include "exact/render/gouraud_spans.h"
#include "exact/render/phong_spans.h"
#include "exact/render/target_rows.h"
#include "parallel/kept_pool.h"
#include "parallel/worker_pool.h"
#include "world3d/bitmap.h"
#include "world3d/world.h"

namespace world3d {

// Where a job's items are drawn: the frame's mode.
enum class FrameMode : uint8_t {
  // No supersampling: straight into the output frame.
  OutputFrame,
  // Supersampling into the whole enlarged frame, kept from frame to frame.
  KeptEnlarged,
  // Supersampling with no whole enlarged frame: each band of it exists only
  // in the scratch buffer of the worker that draws the band.
  ScratchBands,
};

struct FrameJob {
  const JoinedPlan* plan = nullptr;
  FrameMode mode = FrameMode::OutputFrame;
  TBitmap* output = nullptr;    // the output frame
  TBitmap* enlarged = nullptr;  // the kept enlarged frame (KeptEnlarged only)
  // The drawing target's size: the output frame's, or the enlarged frame's.
  int32_t targetWidth = 0;
  int32_t targetHeight = 0;
  uint8_t shift = 0;  // log2 of the supersampling factor: 0 exactly for OutputFrame
  // The steps around the drawing of a supersampled band: fill it from the
  // output frame first (a frame of Render), reduce its drawn blocks back into
  // the output frame after (a frame of Render that got to its end, and
  // SuperSampleBitmap). A drawing call outside Render does neither.
  bool stretch = false;
  bool reduce = false;
  const DrawnBlocks* blocks = nullptr;  // which blocks count as drawn (null: all)
  int64_t bandRows = 0;  // a multiple of the factor

  // A job that draws `plan` straight into `frame` (no supersampling).
  static FrameJob IntoOutput(const JoinedPlan& plan, TBitmap& frame, int64_t bandRows) {
    FrameJob job;
    job.plan = &plan;
    job.output = &frame;
    job.targetWidth = frame.Width();
    job.targetHeight = frame.Height();
    job.bandRows = bandRows;
    return job;
  }
};

class BandDrawer {
 public:
  BandDrawer();
  ~BandDrawer();

  // Draws the job with `threads` workers (1 or less: on the calling thread
  // alone). Returns when every band is done; an exception of a worker (only
  // running out of memory can raise one) is thrown again here.
  void Draw(const FrameJob& job, int32_t threads);

  // The pool of `threads` workers (the calling thread among them), started
  // the first time it is asked for and kept while the count stays; null for
  // one thread, or when the threads cannot be started (no memory for their
  // stacks): the work then runs on the calling thread alone.
  WorkerPool* Pool(int32_t threads);

  // The band height for a target of `width` x `height` pixels and the given
  // factor (1 << shift): about kBandBytes of rows, a multiple of the factor,
  // and small enough to give every worker several bands.
  static int64_t AutomaticBandRows(int32_t width, int32_t height, uint8_t shift, int32_t threads);

 private:
  // The cursors a worker keeps for the triangles that go on below the band
  // it drew last: made when a triangle first continues past a band, given
  // back in the band where it ends, so a worker holds only the triangles
  // that cross the border it is at.
  template <class Cursor>
  struct CursorSlots {
    std::vector<uint32_t> slotOf;  // per triangle: 1 + its slot, or 0
    std::vector<Cursor> cursors;
    std::vector<uint32_t> unused;

    void Reset(std::size_t triangles) {
      slotOf.assign(triangles, 0);
      cursors.clear();
      unused.clear();
    }
    bool Has(uint32_t triangle) const { return slotOf[triangle] != 0; }
    Cursor& For(uint32_t triangle) {
      if (slotOf[triangle] == 0) {
        if (unused.empty()) {
          cursors.emplace_back();
          slotOf[triangle] = uint32_t(cursors.size());
        } else {
          slotOf[triangle] = unused.back() + 1;
          unused.pop_back();
          cursors[slotOf[triangle] - 1] = Cursor();
        }
      }
      return cursors[slotOf[triangle] - 1];
    }
    void Release(uint32_t triangle) {
      if (slotOf[triangle] == 0) return;
      unused.push_back(slotOf[triangle] - 1);
      slotOf[triangle] = 0;
    }
  };

  struct Worker {
    TBitmap scratch;  // one band of the enlarged frame, when it is not kept
    CursorSlots<gouraud_spans::Cursor> gouraud;
    CursorSlots<phong_spans::Cursor> phong;
    std::vector<uint16_t> columnSums;
    std::vector<const uint8_t*> sources;
  };

  void Bin(const FrameJob& job, int64_t bands);
  // Band `index` of the job, start to end, on `worker`'s buffers.
  void DrawBand(const FrameJob& job, int64_t index, Worker& worker);
  // The band's items into its `rows`, in the plan's order.
  void DrawItems(const FrameJob& job, int64_t index, const TargetRows& rows, Worker& worker);
  // One item of part `part` of the plan, restricted to `rows`.
  static void DrawItem(const JoinedPlan& joined, std::size_t part, const FramePlan::Item& item,
                       const TargetRows& rows, Worker& worker);

  KeptPool pool_;
  std::vector<Worker> workers_;
  std::vector<uint32_t> binStart_;  // items of band b: binItems_[binStart_[b] .. binStart_[b + 1])
  std::vector<uint32_t> binItems_;  // item numbers of the whole joined plan
};

}  // namespace world3d
