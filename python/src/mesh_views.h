// The scene of the Python module's MeshRenderer (shared read-only meshes
// with their transforms and ids, light and shading) and the drawing of one
// view or a stack of views into caller-owned arrays.
//
// One view: one TMeshRenderer on all the threads asked for. A stack: the
// views are spread over that many threads, each thread with its own
// TMeshRenderer (one thread each) holding the same meshes, so a view's
// pixels are those of a single render whatever the thread count. The
// renderers and their scratch are kept from call to call.
//
// Plain C++: the binding holds the GIL outside and releases it around
// Render; one MeshViews is used by one thread at a time (Lock()). It does
// not check cameras (camera_pose.h does) nor convert arrays.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "parallel/worker_pool.h"
#include "world3d/mesh_renderer.h"

namespace world3d::python {

// What one view writes; a null pointer is an output not asked for. Each
// points at a whole frame, row 0 at the top: Color Width x Height x 4
// bytes RGBA (alpha = coverage), Normal Width x Height x 3 floats, the
// others Width x Height values.
struct ViewArrays {
  uint8_t* Color = nullptr;
  float* Depth = nullptr;
  int32_t* MeshId = nullptr;
  int64_t* FaceId = nullptr;
  float* Normal = nullptr;
};

// The settings every view is drawn with (TMeshRenderer's meanings).
struct ViewSettings {
  std::array<double, 3> Light{0, 0, 1};
  bool LightAtInfinity = true;
  bool LightFollowsCamera = true;  // the light at infinity from behind the viewer
  uint8_t Ambient = 40;
  uint8_t Diffuse = 215;
  TMeshShading Shading = TMeshShading::Gouraud;
  int32_t Supersampling = 1;
  uint32_t Background = 0;  // RGB order
  double Near = 0.01;       // each camera's near plane, > 0
  bool CullBackFaces = true;
};

class MeshViews {
 public:
  // AThreads: 0 means all (ResolveThreads).
  MeshViews(int32_t AWidth, int32_t AHeight, int32_t AThreads);
  ~MeshViews();

  std::mutex& Lock() { return lock_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t Threads() const { return threads_; }

  // Returns the mesh's slot. Throws std::invalid_argument for a null mesh
  // or a transform that is not finite (the scene unchanged).
  std::size_t Add(std::shared_ptr<const TTriangleMesh> AMesh, const TMeshTransform& ATransform,
                  int32_t AMeshId);
  void Clear();
  std::size_t MeshCount() const { return items_.size(); }

  ViewSettings Settings;

  // Bytes the renderers and their frames keep for the next call, and their
  // release (the next call makes them again).
  std::size_t ScratchBytes() const;
  void Release();

  // Draws ACameras.size() views; view v writes AOutputs[v]. Throws
  // std::invalid_argument from the renderer (bad settings or camera) before
  // or while drawing; the caller then drops its arrays.
  void Render(const std::vector<TMeshCamera>& ACameras, const std::vector<ViewArrays>& AOutputs);

 private:
  struct Item {
    std::shared_ptr<const TTriangleMesh> Mesh;
    TMeshTransform Transform;
    int32_t MeshId;
  };
  // One renderer and the frames it fills, kept for the next call.
  struct Worker {
    TMeshRenderer Renderer;
    uint64_t SceneVersion = ~uint64_t(0);
    TBitmap Color;
    std::vector<uint8_t> Alpha;
    std::vector<float> Depth;
    std::vector<int32_t> MeshId;
    std::vector<int64_t> FaceId;
    std::vector<float> Normal;
  };
  Worker& WorkerFor(std::size_t AIndex, int32_t AThreads);
  void Draw(Worker& AWorker, const TMeshCamera& ACamera, const ViewArrays& AOut);

  std::mutex lock_;
  int32_t width_, height_, threads_;
  std::vector<Item> items_;
  uint64_t sceneVersion_ = 0;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::unique_ptr<WorkerPool> pool_;
};

}  // namespace world3d::python
