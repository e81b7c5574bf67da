// The steps around the drawing of one band of a frame (frame_bands.h), each
// on the band's own rows only: the rows it draws into, the stretch that fills
// a supersampled band from the output frame and the reduction of the band's
// drawn blocks back into the output frame. It draws no item and hands
// no band to a worker: BandDrawer does both. Internal to the renderer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "exact/render/frame_bands.h"
#include "exact/render/target_rows.h"
#include "world3d/bitmap.h"

namespace world3d::band_steps {

// Rows [first, end) of the drawing target: bandRows of them, fewer in the
// last band, which ends with the target. Both ends are multiples of the
// supersampling factor (bandRows is one, and so is the enlarged height).
struct Band {
  int64_t first = 0;
  int64_t end = 0;
};

inline Band BandOf(const FrameJob& job, int64_t index) {
  const int64_t first = index * job.bandRows;
  return {first, std::min<int64_t>(first + job.bandRows, job.targetHeight)};
}

// Visits the runs [from, to) of drawn blocks in output row (block row) j:
// every column of the output frame when the job counts every block as drawn.
template <class Visit>
void ForEachDrawnRun(const FrameJob& job, int64_t j, Visit&& visit) {
  const int32_t outputWidth = job.output->Width();
  if (job.blocks) {
    job.blocks->ForEachRun(int32_t(j), outputWidth, visit);
  } else {
    visit(int32_t(0), outputWidth);
  }
}

// The band's rows of the drawing target by the frame's mode: the output
// frame's, the kept enlarged frame's, or `scratch`, whose first row stands
// for the band's first.
TargetRows RowsOf(const FrameJob& job, const Band& band, TBitmap& scratch);

// Fills the band's rows from the output frame by the integral stretch (the
// job's stretch step): the kept enlarged frame in every block, since callers
// may read it whole; a scratch band only in its drawn blocks, the only ones
// reduced. Nothing at all at the output frame's own size.
void Stretch(const FrameJob& job, const Band& band, const TargetRows& rows);

// Reduces the band's drawn blocks into the output frame (the job's reduce
// step): each output channel the sum of its F x F samples shifted right by
// log2(F x F). `sources` and `columnSums` are the worker's, kept from band
// to band. Nothing at the output frame's own size.
void Reduce(const FrameJob& job, const Band& band, const TargetRows& rows,
            std::vector<const uint8_t*>& sources, std::vector<uint16_t>& columnSums);

}  // namespace world3d::band_steps
