// The band drawer: binning, the per-band stretch, drawing and reduction, and
// the hand-out of bands to the workers.
#include "render/frame_bands.h"

#include <algorithm>
#include <atomic>

#include "render/canvas.h"
#include "render/supersample_rows.h"
#include "render/surface_rows.h"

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
  // Samples of the tallest band (no band is taller than the target).
  const std::size_t bandSamples = std::size_t(job.targetWidth) *
                                  std::size_t(std::min<int64_t>(job.bandRows, job.targetHeight));
  for (int32_t w = 0; w < threads; ++w) {
    Worker& worker = workers_[std::size_t(w)];
    worker.gouraud.Reset(job.plan->GouraudCount());
    worker.phong.Reset(job.plan->PhongCount());
    if (job.mode == FrameMode::ScratchBands &&
        (worker.scratch.Width() != job.targetWidth || worker.scratch.Height() < job.bandRows)) {
      worker.scratch.SetSize(job.targetWidth, int32_t(job.bandRows));
    }
    if (job.plan->DepthTested()) {
      if (worker.depth.size() < bandSamples) worker.depth.resize(bandSamples);
      if (job.surface && worker.depthItems.size() < bandSamples) {
        worker.depthItems.resize(bandSamples);
      }
      if (worker.pass.size() < std::size_t(job.targetWidth)) worker.pass.resize(job.targetWidth);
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

WorkerPool* BandDrawer::Pool(int32_t threads) {
  if (threads <= 1) return nullptr;
  if (!pool_ || pool_->Threads() != threads) {
    pool_.reset();
    try {
      pool_ = std::make_unique<WorkerPool>(threads);
    } catch (const std::exception&) {
      pool_.reset();  // the same work on the calling thread, with the same results
    }
  }
  return pool_.get();
}

// Only the runs of drawn blocks are cleared: no item draws outside them, and
// the surface readout reads nothing else.
DepthRows BandDrawer::StartDepth(const FrameJob& job, int64_t first, int64_t end,
                                 Worker& worker) const {
  DepthRows depth;
  depth.base = worker.depth.data();
  depth.items = job.surface ? worker.depthItems.data() : nullptr;
  depth.stride = std::size_t(job.targetWidth);
  depth.first = first;
  depth.nearLimit = job.nearLimit;
  const int64_t factor = int64_t(1) << job.shift;
  for (int64_t j = first >> job.shift; j < end >> job.shift; ++j) {
    auto clear = [&](int32_t from, int32_t to) {
      for (int64_t r = j * factor; r < (j + 1) * factor; ++r) {
        std::fill(depth.Row(r) + from * factor, depth.Row(r) + to * factor, 0.0f);
      }
    };
    if (job.blocks) {
      job.blocks->ForEachRun(int32_t(j), job.output->Width(), clear);
    } else {
      clear(0, job.output->Width());
    }
  }
  return depth;
}

void BandDrawer::DrawBand(const FrameJob& job, int64_t band, Worker& worker) {
  const int64_t first = band * job.bandRows;
  const int64_t end = std::min<int64_t>(first + job.bandRows, job.targetHeight);
  TargetRows rows;
  switch (job.mode) {
    case FrameMode::OutputFrame:
      rows = TargetRows::Window(*job.output, first, end);
      break;
    case FrameMode::KeptEnlarged:
      rows = TargetRows::Window(*job.enlarged, first, end);
      break;
    case FrameMode::ScratchBands:
      rows.base = worker.scratch.ScanLine(0);
      rows.stride = worker.scratch.Stride();
      rows.width = job.targetWidth;
      rows.height = job.targetHeight;
      rows.first = first;
      rows.end = end;
      break;
  }
  const int64_t factor = int64_t(1) << job.shift;
  const int32_t outputWidth = job.output->Width();
  auto forEachRun = [&](int64_t j, auto&& visit) {
    if (job.blocks) {
      job.blocks->ForEachRun(int32_t(j), outputWidth, visit);
    } else {
      visit(int32_t(0), outputWidth);
    }
  };

  if (job.stretch && job.mode != FrameMode::OutputFrame) {
    for (int64_t j = first >> job.shift; j < end >> job.shift; ++j) {
      const uint8_t* in = job.output->ScanLine(int32_t(j));
      if (job.mode == FrameMode::KeptEnlarged) {
        // The kept frame is whole after Render: every block is stretched.
        for (int64_t r = 0; r < factor; ++r) {
          StretchRow(rows.Row(j * factor + r), in, int64_t(outputWidth) * factor, factor);
        }
      } else {
        // Scratch: only the blocks that will be reduced need their samples.
        forEachRun(j, [&](int32_t from, int32_t to) {
          for (int64_t r = 0; r < factor; ++r) {
            StretchRow(rows.Row(j * factor + r) + 4 * int64_t(from) * factor, in + 4 * int64_t(from),
                       int64_t(to - from) * factor, factor);
          }
        });
      }
    }
  }

  const JoinedPlan& joined = *job.plan;
  const bool depthTested = joined.DepthTested();
  const DepthRows depth = depthTested ? StartDepth(job, first, end, worker) : DepthRows{};
  // The band's items come in increasing number: the part that holds them
  // only moves forward.
  std::size_t part = 0;
  for (uint32_t k = binStart_[std::size_t(band)]; k < binStart_[std::size_t(band) + 1]; ++k) {
    const uint32_t itemIndex = binItems_[k];
    while (itemIndex >= joined.ItemBase(part + 1)) ++part;
    const FramePlan& plan = joined.Part(part);
    const FramePlan::Item& item = plan.Items()[itemIndex - joined.ItemBase(part)];
    const TargetRows window = rows.Before(item.stopRow);
    // A triangle that ends in this band needs no cursor kept for later.
    const bool endsHere = std::min(item.lastRow, item.stopRow - 1) < end;
    DepthTest test;
    if (depthTested && item.kind != FramePlan::Kind::Edge) {
      test = {&depth, plan.DepthOf(itemIndex - joined.ItemBase(part)).plane, int32_t(itemIndex),
              worker.pass.data()};
    }
    const DepthTest* tested = test.rows ? &test : nullptr;
    switch (item.kind) {
      case FramePlan::Kind::Gouraud: {
        const gouraud_spans::Prepared& triangle = plan.GouraudAt(item.index);
        const uint32_t slot = joined.GouraudBase(part) + item.index;
        if (endsHere && !worker.gouraud.Has(slot)) {
          gouraud_spans::Cursor cursor;
          gouraud_spans::DrawRows(triangle, cursor, window, tested);
        } else {
          gouraud_spans::DrawRows(triangle, worker.gouraud.For(slot), window, tested);
          if (endsHere) worker.gouraud.Release(slot);
        }
        break;
      }
      case FramePlan::Kind::Phong: {
        const FramePlan::PhongTriangle& phong = plan.PhongAt(item.index);
        const uint32_t slot = joined.PhongBase(part) + item.index;
        if (endsHere && !worker.phong.Has(slot)) {
          phong_spans::Cursor cursor;
          phong_spans::DrawRows(phong.triangle, phong.light, cursor, window, tested);
        } else {
          phong_spans::DrawRows(phong.triangle, phong.light, worker.phong.For(slot), window,
                                tested);
          if (endsHere) worker.phong.Release(slot);
        }
        break;
      }
      case FramePlan::Kind::Polygon: {
        const FramePlan::Polygon& polygon = plan.PolygonAt(item.index);
        DrawPolygon(window, plan.PointsOf(polygon), polygon.color, tested);
        break;
      }
      case FramePlan::Kind::Edge:
        wireframe_edges::Draw(window, plan.EdgeAt(item.index));
        break;
    }
  }

  if (job.surface && depthTested) {
    for (int64_t j = first >> job.shift; j < end >> job.shift; ++j) {
      surface_rows::Clear(*job.surface, j);
      forEachRun(j, [&](int32_t from, int32_t to) {
        surface_rows::Reduce(depth, joined, factor, j, from, to, *job.surface);
      });
    }
  }

  if (job.reduce && job.mode != FrameMode::OutputFrame) {
    const auto level = uint8_t(2 * job.shift);  // the sum of F x F samples shifted by log2(F x F)
    worker.sources.resize(std::size_t(factor));
    for (int64_t j = first >> job.shift; j < end >> job.shift; ++j) {
      forEachRun(j, [&](int32_t from, int32_t to) {
        const int64_t offset = 4 * int64_t(from) * factor;
        for (int64_t r = 0; r < factor; ++r) {
          worker.sources[std::size_t(r)] = rows.Row(j * factor + r) + offset;
        }
        supersample_rows::ReduceRow(worker.sources.data(), int32_t(factor), to - from, level,
                                    job.output->ScanLine(int32_t(j)) + 4 * int64_t(from),
                                    worker.columnSums);
      });
    }
  }
}

}  // namespace world3d
