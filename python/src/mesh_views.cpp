// One view on all threads, or a stack of views one per thread (mesh_views.h).
#include "mesh_views.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>

#include "parallel/thread_count.h"

namespace world3d::python {

// Keeps a list of placed meshes and draws it for one camera or many, copying finished frames into
// the caller's arrays. Add and Clear touch only items_ and sceneVersion_; the next Render has
// WorkerFor refill a renderer whose version differs. Render decides how threads are shared between
// views, then Draw renders into the worker's own buffers and copies out what was asked for.
// Settings carries no version: it is read again on every Render.
MeshViews::MeshViews(int32_t AWidth, int32_t AHeight, int32_t AThreads)
    : width_(AWidth), height_(AHeight), threads_(ResolveThreads(AThreads)) {
  if (AWidth < 1 || AHeight < 1 || AWidth > 65536 || AHeight > 65536) {
    throw std::invalid_argument("width and height must be 1 to 65536");
  }
  if (AThreads > MaxThreads) {
    throw std::invalid_argument("threads must be at most " + std::to_string(MaxThreads));
  }
}

MeshViews::~MeshViews() = default;

std::size_t MeshViews::Add(std::shared_ptr<const TTriangleMesh> AMesh,
                           const TMeshTransform& ATransform, int32_t AMeshId) {
  if (!AMesh) throw std::invalid_argument("no mesh to add");
  for (const auto& row : ATransform.M) {
    // Checked before items_ is touched, so a NaN or infinity leaves the scene and its version as
    // they were.
    for (double value : row) {
      if (!std::isfinite(value)) {
        throw std::invalid_argument("transform has an entry that is not finite");
      }
    }
  }
  items_.push_back({std::move(AMesh), ATransform, AMeshId});
  // Marks every worker's mesh list as stale; the renderers are refilled at the next Render, not
  // here.
  ++sceneVersion_;
  return items_.size() - 1;
}

void MeshViews::Clear() {
  items_.clear();
  // The version goes on counting although slots start again at 0. Restarting it could match a
  // number some worker still holds, and that worker would then draw the old meshes.
  ++sceneVersion_;
}

MeshViews::Worker& MeshViews::WorkerFor(std::size_t AIndex, int32_t AThreads) {
  Worker& worker = *workers_[AIndex];
  // A new worker starts at the largest uint64_t, so it differs from version 0 and is filled on
  // first use.
  if (worker.SceneVersion != sceneVersion_) {
    worker.Renderer.ClearMeshes();
    for (const Item& item : items_) worker.Renderer.AddMesh(item.Mesh, item.Transform, item.MeshId);
    // Set last: if AddMesh throws, the version stays stale and the next call clears and fills
    // again.
    worker.SceneVersion = sceneVersion_;
  }
  TMeshRenderer& r = worker.Renderer;
  r.Threads = AThreads;
  r.LightAtInfinity = Settings.LightAtInfinity;
  r.LightPosition = Settings.Light;
  r.Ambient = Settings.Ambient;
  r.Diffuse = Settings.Diffuse;
  r.Shading = Settings.Shading;
  r.Supersampling = Settings.Supersampling;
  r.Background = Settings.Background;
  r.CullBackFaces = Settings.CullBackFaces;
  return worker;
}

void MeshViews::Draw(Worker& AWorker, const TMeshCamera& ACamera, const ViewArrays& AOut) {
  TMeshRenderer& r = AWorker.Renderer;
  r.Camera = ACamera;
  // Replaces, for this view, the light WorkerFor copied from Settings. It has to be done per view
  // since each camera is turned its own way.
  if (Settings.LightFollowsCamera) {
    // Toward the viewer: the camera's +Z axis in world terms (row 2).
    r.LightAtInfinity = true;
    r.LightPosition = ACamera.Rotation[2];
  }
  TMeshFrameOutputs outputs;
  outputs.Color = AOut.Color ? &AWorker.Color : nullptr;
  // Alpha is tied to Color because coverage becomes the fourth byte of the RGBA output.
  outputs.Alpha = AOut.Color ? &AWorker.Alpha : nullptr;
  outputs.Depth = AOut.Depth ? &AWorker.Depth : nullptr;
  outputs.MeshId = AOut.MeshId ? &AWorker.MeshId : nullptr;
  outputs.FaceId = AOut.FaceId ? &AWorker.FaceId : nullptr;
  outputs.Normal = AOut.Normal ? &AWorker.Normal : nullptr;
  r.Render(width_, height_, outputs);
  // Widened before multiplying: 65536 x 65536 is 2^32, too large for int32_t.
  const std::size_t pixels = std::size_t(width_) * std::size_t(height_);
  if (AOut.Color) {
    // B, G, R, unused to R, G, B, coverage.
    for (int32_t y = 0; y < height_; ++y) {
      const uint8_t* in = AWorker.Color.ScanLine(y);
      uint8_t* out = AOut.Color + std::size_t(y) * std::size_t(width_) * 4;
      const uint8_t* alpha = AWorker.Alpha.data() + std::size_t(y) * std::size_t(width_);
      for (int32_t x = 0; x < width_; ++x) {
        // Swaps the first and third bytes: 10, 20, 30 with coverage 255 becomes 30, 20, 10, 255.
        out[4 * x + 0] = in[4 * x + 2];
        out[4 * x + 1] = in[4 * x + 1];
        out[4 * x + 2] = in[4 * x + 0];
        out[4 * x + 3] = alpha[x];
      }
    }
  }
  if (AOut.Depth) std::copy_n(AWorker.Depth.data(), pixels, AOut.Depth);
  if (AOut.MeshId) std::copy_n(AWorker.MeshId.data(), pixels, AOut.MeshId);
  if (AOut.FaceId) std::copy_n(AWorker.FaceId.data(), pixels, AOut.FaceId);
  if (AOut.Normal) std::copy_n(AWorker.Normal.data(), 3 * pixels, AOut.Normal);
}

std::size_t MeshViews::ScratchBytes() const {
  std::size_t bytes = 0;
  for (const auto& worker : workers_) {
    // Capacity rather than size, since a vector holds on to its memory when it shrinks.
    bytes += worker->Renderer.ScratchBytes() + worker->Alpha.capacity() +
             worker->Depth.capacity() * sizeof(float) +
             worker->MeshId.capacity() * sizeof(int32_t) +
             worker->FaceId.capacity() * sizeof(int64_t) +
             worker->Normal.capacity() * sizeof(float) +
             std::size_t(worker->Color.Width()) * std::size_t(worker->Color.Height()) * 4;
  }
  return bytes;
}

void MeshViews::Release() {
  // items_ stays, so the next Render makes new workers and fills them from it.
  workers_.clear();
  pool_.reset();
}

void MeshViews::Render(const std::vector<TMeshCamera>& ACameras,
                       const std::vector<ViewArrays>& AOutputs) {
  if (ACameras.size() != AOutputs.size()) {
    throw std::invalid_argument("one set of outputs per camera");
  }
  if (ACameras.empty()) return;
  // A single view counts as 1 here and gets all threads inside its renderer. For a stack, 4
  // threads and 10 views give 4 workers, while 8 threads and 3 views give 3.
  const std::size_t parallelViews =
      ACameras.size() == 1 ? 1 : std::min<std::size_t>(std::size_t(threads_), ACameras.size());
  while (workers_.size() < parallelViews) workers_.push_back(std::make_unique<Worker>());
  if (parallelViews == 1) {
    // Also reached by a stack when threads_ is 1; the views are then drawn in order by one
    // renderer.
    Worker& worker = WorkerFor(0, ACameras.size() == 1 ? threads_ : 1);
    for (std::size_t v = 0; v < ACameras.size(); ++v) Draw(worker, ACameras[v], AOutputs[v]);
    return;
  }
  // Prepared on the calling thread, before the pool starts, so the pool's threads only look up
  // workers_ and never refill a scene.
  for (std::size_t w = 0; w < parallelViews; ++w) WorkerFor(w, 1);
  // The pool must match the worker count, so going from 10 views to 3 on 4 threads rebuilds it.
  // workers_ may stay longer than the pool; the extra ones are left idle with their buffers.
  if (!pool_ || pool_->Threads() != int32_t(parallelViews)) {
    pool_ = std::make_unique<WorkerPool>(int32_t(parallelViews));
  }
  // Each pool worker takes views in turn with its own renderer; a view's
  // pixels depend on nothing but its camera, so the spread does not matter.
  std::atomic<std::size_t> next{0};
  pool_->Run([&](int32_t w) {
    Worker& worker = *workers_[std::size_t(w)];
    for (;;) {
      // The atomic add hands out each index once. Relaxed order is enough because the counter
      // guards no other data; each worker leaves at its first index past the end.
      const std::size_t v = next.fetch_add(1, std::memory_order_relaxed);
      if (v >= ACameras.size()) return;
      Draw(worker, ACameras[v], AOutputs[v]);
    }
  });
}

}  // namespace world3d::python
