// BandDrawer: draws a FramePlan band by band, on every worker of a pool.
//
// The drawing target is cut into bands of whole rows (whole rows of
// supersampling blocks), each small enough to stay in the second-level cache
// while it is worked on. Per band: the band's rows are filled from the output
// frame by the integral stretch (while supersampling), every item whose rows
// meet the band is drawn in the painter's order, restricted to the band's
// rows, and the band's blocks are reduced into the output frame. Each pixel
// lies in exactly one band, and within a band it gets the writes of the
// serial frame in the serial order, so the pixels do not depend on the band
// layout or on which thread draws which band. Bands are handed out in
// increasing order from one counter, so each worker meets the bands of a
// triangle top to bottom and its cursor walks each row of the triangle once.
//
// Binning: an item goes to every band its rows meet (a count pass and a fill
// pass, item indices kept in painter's order). Internal to the renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/drawn_blocks.h"
#include "render/frame_plan.h"
#include "render/gouraud_spans.h"
#include "render/phong_spans.h"
#include "render/worker_pool.h"
#include "world3d/bitmap.h"

namespace world3d {

struct FrameJob {
  const FramePlan* plan = nullptr;
  TBitmap* output = nullptr;  // the output frame
  // The drawing target when it is kept whole (the output frame at level 0,
  // the enlarged frame while supersampling), or null: while supersampling
  // with a scratch enlarged frame, each band is drawn in a worker's buffer.
  TBitmap* target = nullptr;
  int32_t targetWidth = 0;
  int32_t targetHeight = 0;
  uint8_t shift = 0;  // log2 of the supersampling factor, 0 at level 0
  uint8_t level = 0;  // the reduction's shift, 2 x shift
  bool stretch = false;  // fill each band from the output frame before drawing
  bool reduce = false;   // reduce each band's drawn blocks into the output frame
  const DrawnBlocks* blocks = nullptr;  // which blocks count as drawn (null: all)
  int64_t bandRows = 0;  // a multiple of the factor
};

class BandDrawer {
 public:
  BandDrawer();
  ~BandDrawer();

  // Draws the job with `threads` workers (1 or less: on the calling thread
  // alone). Returns when every band is done; an exception of a worker (only
  // running out of memory can raise one) is thrown again here.
  void Draw(const FrameJob& job, int32_t threads);

  // The band height for a target of `width` x `height` pixels and the given
  // factor (1 << shift): about kBandBytes of rows, a multiple of the factor,
  // and small enough to give every worker several bands.
  static int64_t AutomaticBandRows(int32_t width, int32_t height, uint8_t shift, int32_t threads);

 private:
  struct Worker {
    TBitmap scratch;  // one band of the enlarged frame, when it is not kept
    std::vector<gouraud_spans::Cursor> gouraud;
    std::vector<phong_spans::Cursor> phong;
    std::vector<uint16_t> columnSums;
    std::vector<const uint8_t*> sources;
  };

  void Bin(const FrameJob& job, int64_t bands);
  void DrawBand(const FrameJob& job, int64_t band, Worker& worker);

  std::unique_ptr<WorkerPool> pool_;
  std::vector<Worker> workers_;
  std::vector<uint32_t> binStart_;  // items of band b: binItems_[binStart_[b] .. binStart_[b + 1])
  std::vector<uint32_t> binItems_;
};

}  // namespace world3d
