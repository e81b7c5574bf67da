// The band drawer: binning, the hand-out of bands to the workers, and each
// band's items drawn in the plan's order (the steps around them are
// band_steps.h's).
#include "exact/render/frame_bands.h"

#include <algorithm>
#include <atomic>

#include "exact/render/band_steps.h"
#include "exact/render/canvas.h"

namespace world3d {

namespace {

// About this many bytes of drawing target per band: with the worker's
// cursors and the output rows beside it, a band stays in a 1 MB second-level
// cache (a band of the 16 x frame is one row of blocks, 410 KB, whatever
// this says).
constexpr int64_t kBandBytes = 384 * 1024;

// At least this many bands per worker where the frame has the rows for it,
// so that a worker whose bands are cheap takes over the rest.
constexpr int64_t kBandsPerWorker = 4;

}  // namespace

BandDrawer::BandDrawer() = default;
BandDrawer::~BandDrawer() = default;

int64_t BandDrawer::AutomaticBandRows(int32_t width, int32_t height, uint8_t shift,
                                      int32_t threads) {
  const int64_t factor = int64_t(1) << shift;
  const int64_t blockRowBytes = std::max<int64_t>(1, int64_t(width) * 4 * factor);
  int64_t blockRows = std::max<int64_t>(1, kBandBytes / blockRowBytes);
  const int64_t outputRows = std::max<int64_t>(1, int64_t(height) >> shift);
  const int64_t share = (outputRows + kBandsPerWorker * threads - 1) / (kBandsPerWorker * threads);
  blockRows = std::max<int64_t>(1, std::min(blockRows, share));
  return blockRows * factor;
}

void BandDrawer::Bin(const FrameJob& job, int64_t bands) {
  const JoinedPlan& plan = *job.plan;
  binStart_.assign(std::size_t(bands) + 1, 0);
  auto bandRange = [&](const FramePlan::Item& item, int64_t& first, int64_t& last) {
    const int64_t top = std::max<int64_t>(item.firstRow, 0);
    const int64_t bottom = std::min<int64_t>({item.lastRow, job.targetHeight - 1, item.stopRow - 1});
    if (top > bottom) return false;
    first = top / job.bandRows;
    last = bottom / job.bandRows;
    return true;
  };
  for (std::size_t p = 0; p < plan.Parts(); ++p) {
    for (const FramePlan::Item& item : plan.Part(p).Items()) {
      int64_t first, last;
      if (!bandRange(item, first, last)) continue;
      for (int64_t b = first; b <= last; ++b) ++binStart_[std::size_t(b) + 1];
    }
  }
  for (int64_t b = 0; b < bands; ++b) binStart_[std::size_t(b) + 1] += binStart_[std::size_t(b)];
  binItems_.resize(binStart_.back());
  std::vector<uint32_t>& fill = binStart_;  // advanced while filling, then put back
  for (std::size_t p = 0; p < plan.Parts(); ++p) {
    const auto& items = plan.Part(p).Items();
    for (uint32_t i = 0; i < items.size(); ++i) {
      int64_t first, last;
      if (!bandRange(items[i], first, last)) continue;
      for (int64_t b = first; b <= last; ++b) binItems_[fill[std::size_t(b)]++] = plan.ItemBase(p) + i;
    }
  }
  for (int64_t b = bands; b > 0; --b) fill[std::size_t(b)] = fill[std::size_t(b) - 1];
  fill[0] = 0;
}

void BandDrawer::Draw(const FrameJob& job, int32_t threads) {
  if (job.targetWidth <= 0 || job.targetHeight <= 0 || job.bandRows <= 0) return;
  const int64_t bands = (int64_t(job.targetHeight) + job.bandRows - 1) / job.bandRows;
  // The pool keeps the world's thread count (the per-face work shares it);
  // with fewer bands than threads the workers beyond the bands stay idle.
  const int32_t poolThreads = threads;
  threads = int32_t(std::clamp<int64_t>(threads, 1, bands));
  Bin(job, bands);

  if (int32_t(workers_.size()) < threads) workers_.resize(std::size_t(threads));
  for (int32_t w = 0; w < threads; ++w) {
    Worker& worker = workers_[std::size_t(w)];
    worker.gouraud.Reset(job.plan->GouraudCount());
    worker.phong.Reset(job.plan->PhongCount());
    if (job.mode == FrameMode::ScratchBands &&
        (worker.scratch.Width() != job.targetWidth || worker.scratch.Height() < job.bandRows)) {
      worker.scratch.SetSize(job.targetWidth, int32_t(job.bandRows));
    }
  }

  std::atomic<int64_t> next{0};
  auto work = [&](int32_t w) {
    if (w >= threads) return;
    Worker& worker = workers_[std::size_t(w)];
    for (int64_t band = next.fetch_add(1, std::memory_order_relaxed); band < bands;
         band = next.fetch_add(1, std::memory_order_relaxed)) {
      DrawBand(job, band, worker);
    }
  };
  WorkerPool* pool = threads > 1 ? Pool(poolThreads) : nullptr;
  if (!pool) {
    work(0);
    return;
  }
  pool->Run(work);
}

WorkerPool* BandDrawer::Pool(int32_t threads) { return pool_.For(threads); }

// A band's steps in order: its rows made ready (stretched from the output
// frame while supersampling), its items drawn, its blocks reduced.
void BandDrawer::DrawBand(const FrameJob& job, int64_t index, Worker& worker) {
  const band_steps::Band band = band_steps::BandOf(job, index);
  const TargetRows rows = band_steps::RowsOf(job, band, worker.scratch);
  if (job.stretch) band_steps::Stretch(job, band, rows);
  DrawItems(job, index, rows, worker);
  if (job.reduce) band_steps::Reduce(job, band, rows, worker.sources, worker.columnSums);
}

void BandDrawer::DrawItems(const FrameJob& job, int64_t index, const TargetRows& rows,
                           Worker& worker) {
  const JoinedPlan& joined = *job.plan;
  // The band's items come in increasing number: the part that holds them
  // only moves forward.
  std::size_t part = 0;
  for (uint32_t k = binStart_[std::size_t(index)]; k < binStart_[std::size_t(index) + 1]; ++k) {
    const uint32_t itemIndex = binItems_[k];
    while (itemIndex >= joined.ItemBase(part + 1)) ++part;
    const FramePlan& plan = joined.Part(part);
    DrawItem(joined, part, plan.Items()[itemIndex - joined.ItemBase(part)], rows, worker);
  }
}

namespace {

// A triangle's rows in the band through its cursor: the one kept in `slots`
// when it went on past a band before or goes on past this one, else a fresh
// one kept nowhere. A triangle that ends here gives its kept cursor back.
template <class Cursor, class Slots, class DrawRows>
void DrawTriangleRows(Slots& slots, uint32_t slot, bool endsHere, DrawRows&& drawRows) {
  if (endsHere && !slots.Has(slot)) {
    Cursor cursor;
    drawRows(cursor);
    return;
  }
  drawRows(slots.For(slot));
  if (endsHere) slots.Release(slot);
}

}  // namespace

void BandDrawer::DrawItem(const JoinedPlan& joined, std::size_t part, const FramePlan::Item& item,
                          const TargetRows& rows, Worker& worker) {
  const FramePlan& plan = joined.Part(part);
  const TargetRows window = rows.Before(item.stopRow);
  const bool endsHere = std::min(item.lastRow, item.stopRow - 1) < rows.end;
  switch (item.kind) {
    case FramePlan::Kind::Gouraud: {
      const gouraud_spans::Prepared& triangle = plan.GouraudAt(item.index);
      DrawTriangleRows<gouraud_spans::Cursor>(
          worker.gouraud, joined.GouraudBase(part) + item.index, endsHere,
          [&](gouraud_spans::Cursor& cursor) {
            gouraud_spans::DrawRows(triangle, cursor, window);
          });
      break;
    }
    case FramePlan::Kind::Phong: {
      const FramePlan::PhongTriangle& phong = plan.PhongAt(item.index);
      DrawTriangleRows<phong_spans::Cursor>(
          worker.phong, joined.PhongBase(part) + item.index, endsHere,
          [&](phong_spans::Cursor& cursor) {
            phong_spans::DrawRows(phong.triangle, phong.light, cursor, window);
          });
      break;
    }
    case FramePlan::Kind::Polygon: {
      const FramePlan::Polygon& polygon = plan.PolygonAt(item.index);
      DrawPolygon(window, plan.PointsOf(polygon), polygon.color);
      break;
    }
    case FramePlan::Kind::Edge:
      wireframe_edges::Draw(window, plan.EdgeAt(item.index));
      break;
  }
}

}  // namespace world3d
