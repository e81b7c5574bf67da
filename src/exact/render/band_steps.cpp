// The band drawer's steps around a band's items: its rows, the stretch and
// the reduction (band_steps.h).
#include "exact/render/band_steps.h"

#include <algorithm>

#include "exact/render/canvas.h"
#include "exact/render/supersample_rows.h"

namespace world3d::band_steps {

TargetRows RowsOf(const FrameJob& job, const Band& band, TBitmap& scratch) {
  switch (job.mode) {
    case FrameMode::OutputFrame:
      return TargetRows::Window(*job.output, band.first, band.end);
    case FrameMode::KeptEnlarged:
      return TargetRows::Window(*job.enlarged, band.first, band.end);
    case FrameMode::ScratchBands:
      break;
  }
  // Nothing here sizes the scratch bitmap: it must already be as wide as the target and hold the
  // band's rows.
  TargetRows rows;
  rows.base = scratch.ScanLine(0);
  rows.stride = scratch.Stride();
  rows.width = job.targetWidth;
  rows.height = job.targetHeight;
  rows.first = band.first;
  rows.end = band.end;
  return rows;
}

void Stretch(const FrameJob& job, const Band& band, const TargetRows& rows) {
  if (job.mode == FrameMode::OutputFrame) return;
  const int64_t factor = int64_t(1) << job.shift;
  const int64_t outputWidth = job.output->Width();
  // Band rows are target rows, so the shift turns them into output rows. With shift 2, a band [64,
  // 128) covers output rows 16 to 31, and row 16 fills target rows 64 to 67.
  for (int64_t j = band.first >> job.shift; j < band.end >> job.shift; ++j) {
    const uint8_t* in = job.output->ScanLine(int32_t(j));
    if (job.mode == FrameMode::KeptEnlarged) {
      for (int64_t r = 0; r < factor; ++r) {
        StretchRow(rows.Row(j * factor + r), in, outputWidth * factor, factor);
      }
    } else {
      ForEachDrawnRun(job, j, [&](int32_t from, int32_t to) {
        for (int64_t r = 0; r < factor; ++r) {
          // Offsets are in bytes, four to a pixel. With factor 4, the run [10, 12) reads from byte
          // 40 of the output row and writes 8 pixels from byte 160 of each target row.
          StretchRow(rows.Row(j * factor + r) + 4 * int64_t(from) * factor, in + 4 * int64_t(from),
                     int64_t(to - from) * factor, factor);
        }
      });
    }
  }
}

void Reduce(const FrameJob& job, const Band& band, const TargetRows& rows,
            std::vector<const uint8_t*>& sources, std::vector<uint16_t>& columnSums) {
  if (job.mode == FrameMode::OutputFrame) return;
  const int64_t factor = int64_t(1) << job.shift;
  const auto level = uint8_t(2 * job.shift);  // log2(F x F): the mean of a block is its sum shifted
  sources.resize(std::size_t(factor));
  for (int64_t j = band.first >> job.shift; j < band.end >> job.shift; ++j) {
    // Only drawn runs are reduced: in a scratch band Stretch fills no other blocks, so the rest
    // would bring in whatever the scratch rows held before. The output frame keeps its own pixels
    // there.
    ForEachDrawnRun(job, j, [&](int32_t from, int32_t to) {
      const int64_t offset = 4 * int64_t(from) * factor;
      for (int64_t r = 0; r < factor; ++r) {
        // The pointers are set anew for each run, one per sample row of the block row, at the
        // run's first sample.
        sources[std::size_t(r)] = rows.Row(j * factor + r) + offset;
      }
      // The width is counted in output pixels, not samples. With shift 2 a block has 16 samples
      // and level is 4, so a channel sum of 1000 becomes 62, the fraction dropped.
      supersample_rows::ReduceRow(sources.data(), int32_t(factor), to - from, level,
                                  job.output->ScanLine(int32_t(j)) + 4 * int64_t(from), columnSums);
    });
  }
}

}  // namespace world3d::band_steps
