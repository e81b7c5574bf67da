// Loaded models: load time per format, and frames of a big model at full HD.
//
//   model_load/<stl|ply>/<triangles>   a binary file made here, from the
//       file to the first frame: LoadSceneMesh, Demo::Start, one tick (400 x
//       400, Gouraud); counters give the seconds per million triangles
//   model_import/<stl|ply>/<triangles> its first half: ImportMeshFile
//       (checks, Assimp, node walk)
//   model_build/<triangles>            BuildModels (checks, placing, faces,
//       corner joining and the model's derivations) on the sphere as made
//       here, with shared vertices, on all hardware threads
//   model_build/<stl|ply>/<triangles>  its second half: BuildModels on the
//       meshes the file imports as (an STL file repeats every corner)
//   model_edges/<triangles>            the edge list alone, on all threads
//   .../1_thread                       each build and edge case again on the
//       calling thread alone, the one-thread reference
//   model_frame/<mode>/ss<k>           one tick of a 100,000-face sphere in
//       a 1920 x 1080 frame, keys 0 to 2, in painter's ordering, on the
//       machine's hardware threads
//   model_frame_threads_1/<mode>/ss<k> the same on one thread
//   model_llvmpipe/<mode>/ss<k>        llvmpipe drawing the same faces of
//       the same frames
//   model_depth/<mode>/ss<k>           the same ticks with the depth test
//       (the programs' default for a model), flat, Gouraud and Phong
//   model_llvmpipe_depth/<mode>/ss<k>  llvmpipe drawing those faces near to
//       far with its depth test (GL_DEPTH_TEST, GL_LESS)
//   model_frame_1m/<mode>/ss0          one tick of a 1,000,000-face sphere
//       in a 1920 x 1080 frame, key 0
//   model_llvmpipe_1m/<mode>/ss0       llvmpipe drawing its faces
//
// The files go to a folder of their own under the system's temporary
// folder, removed at exit.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cases.h"
#include "demo/demo.h"
#include "demo/starfield.h"
#include "demo_run.h"
#include "exact/geometry/pooled_derivations.h"
#include "bridge/model_file.h"
#include "bridge/scene_mesh_file.h"
#include "osmesa_peer.h"
#include "peer_capture.h"
#include "parallel/worker_pool.h"
#include "sphere_files.h"

namespace world3d::bench {

namespace {

namespace fs = std::filesystem;

constexpr int32_t FrameWidth = 1920;
constexpr int32_t FrameHeight = 1080;
constexpr int32_t FrameKeys = 3;
// Frames captured for the peer and ticks per timed round: the model turns
// every tick, so each round draws these different frames.
constexpr int32_t FrameCycle = 8;

// segments x stacks of the spheres: segments * (2 * stacks - 2) triangles.
struct TSphereSize {
  int32_t Segments;
  int32_t Stacks;
  int64_t Triangles() const { return int64_t(Segments) * (2 * Stacks - 2); }
};
constexpr TSphereSize LoadSizes[] = {{250, 201}, {1000, 501}};  // 100,000 and 1,000,000
constexpr TSphereSize FrameSphere{250, 201};                      // 100,000
constexpr TSphereSize MillionFrameSphere{1000, 501};              // 1,000,000

class TempFolder {
 public:
  TempFolder()
      : path_(fs::temp_directory_path() / ("world3d-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

TempFolder& Folder() {
  static TempFolder folder;
  return folder;
}

// The file of the sphere in the format, written on first use.
std::string SphereFile(const std::string& format, const TSphereSize& size) {
  const std::string path =
      Folder().File("sphere-" + std::to_string(size.Triangles()) + "." + format);
  if (!fs::exists(path)) {
    const ImportedMesh mesh = SphereMesh(size.Segments, size.Stacks);
    if (format == "stl") {
      WriteBinaryStl(mesh, path);
    } else {
      WriteBinaryPly(mesh, path);
    }
  }
  return path;
}

void SetLoadCounters(benchmark::State& state, TSphereSize size) {
  state.counters["triangles"] = double(size.Triangles());
  state.counters["s_per_Mtri"] = benchmark::Counter(
      double(state.iterations()) * double(size.Triangles()) / 1e6,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ModelLoad(benchmark::State& state, std::string format, TSphereSize size) {
  const std::string path = SphereFile(format, size);
  for (auto _ : state) {
    // The programs' path: the one loader, then the demo drawing the mesh.
    std::shared_ptr<const TTriangleMesh> mesh;
    std::string error;
    if (!LoadSceneMesh("world3d-bench", path, 0, mesh, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    Demo demo;
    demo.Start(DemoSetup{.Seed = 1, .Stars = true}, std::move(mesh), OrbitView{});
    demo.Tick();
  }
  SetLoadCounters(state, size);
  state.counters["file_MB"] = double(fs::file_size(path)) / 1e6;
  if (const std::string messages = TakeMessages(); !messages.empty()) {
    state.SkipWithError(messages.c_str());
  }
}

void ModelImport(benchmark::State& state, std::string format, TSphereSize size) {
  const std::string path = SphereFile(format, size);
  for (auto _ : state) {
    ImportedMeshes meshes;
    std::string reason;
    if (!ImportMeshFile(path, MachineLoadBudget(), meshes, reason)) {
      state.SkipWithError(reason.c_str());
      return;
    }
  }
  SetLoadCounters(state, size);
  state.counters["file_MB"] = double(fs::file_size(path)) / 1e6;
}

// The meshes a build case starts from: the sphere as made here, or as the
// file of the format imports it.
ImportedMeshes BuildInput(const std::string& source, TSphereSize size) {
  if (source.empty()) return {SphereMesh(size.Segments, size.Stacks)};
  ImportedMeshes meshes;
  std::string reason;
  if (!ImportMeshFile(SphereFile(source, size), MachineLoadBudget(), meshes, reason)) {
    throw std::runtime_error(reason);
  }
  return meshes;
}

void ModelBuild(benchmark::State& state, std::string source, TSphereSize size, int32_t threads) {
  const ImportedMeshes meshes = BuildInput(source, size);
  for (auto _ : state) {
    ModelList models;
    std::string error;
    if (!BuildModels(meshes, ModelSceneRadius, models, error, threads)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  SetLoadCounters(state, size);
  state.counters["threads"] = threads;
}

void ModelEdges(benchmark::State& state, TSphereSize size, int32_t threads) {
  ModelList models;
  std::string error;
  if (!BuildModels({SphereMesh(size.Segments, size.Stacks)}, ModelSceneRadius, models, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  WorkerPool pool(threads);
  for (auto _ : state) {
    if (threads == 1) {
      models[0]->AssignEdges();
    } else {
      pooled::Edges(*models[0], pool);
    }
  }
  state.counters["edges"] = double(models[0]->Edges.size());
  state.counters["threads"] = threads;
}

// A frame case: the sphere's size, the world's threads (0: the machine's
// hardware threads) and the drawing order.
struct FrameShape {
  TSphereSize size;
  int32_t threads;
  TDrawingOrder order = PainterOrder;
};

// The sphere of `size`, built once (the last one asked for is kept).
const T3DModel& FrameModel(TSphereSize size) {
  static std::unique_ptr<T3DModel> model;
  static int64_t built = 0;
  if (built != size.Triangles()) {
    model.reset();
    ModelList models;
    std::string error;
    if (!BuildModels({SphereMesh(size.Segments, size.Stacks)}, ModelSceneRadius, models, error)) {
      throw std::runtime_error(error);
    }
    model = std::move(models[0]);
    built = size.Triangles();
  }
  return *model;
}

// A demo of the sphere in a 1920 x 1080 frame with a starfield to match,
// framed for that size, in `mode` at `key`.
std::unique_ptr<Demo> StartFrameDemo(DrawMode mode, int32_t key, FrameShape shape) {
  ModelList models;
  models.push_back(std::make_unique<T3DModel>());
  models[0]->Assign(FrameModel(shape.size));
  auto demo = std::make_unique<Demo>();
  demo->Start(DemoSetup{.Seed = 1, .Stars = true, .Threads = shape.threads, .Order = shape.order},
              std::move(models), OrbitView{30, 20, 1});
  T3DWorld& world = *demo->World;
  world.SetViewport(TRect{0, 0, FrameWidth, FrameHeight});
  world.Camera.SetupFrustum();
  ModelList placed = std::move(world.Models);
  BuildModelScene(world, std::move(placed), OrbitView{30, 20, 1});
  demo->Background.SetSize(FrameWidth, FrameHeight);
  DemoRandom random(1);
  DrawStarfield(demo->Background, random);
  demo->KeyDown(ModeKey(mode));
  demo->KeyDown(uint16_t('0' + key));
  return demo;
}

void SetFrameCounters(benchmark::State& state, int32_t key, FrameShape shape) {
  state.counters["factor"] = FactorOfKey(key);
  state.counters["faces"] = double(shape.size.Triangles());
}

void ModelFrame(benchmark::State& state, DrawMode mode, int32_t key, FrameShape shape) {
  auto demo = StartFrameDemo(mode, key, shape);
  RunTicks(*demo, FrameCycle);
  for (auto _ : state) demo->Tick();
  SetFrameCounters(state, key, shape);
  state.counters["threads"] = demo->World->Threads;
  if (const std::string messages = TakeMessages(); !messages.empty()) {
    state.SkipWithError(messages.c_str());
  }
}

void ModelPeer(benchmark::State& state, DrawMode mode, int32_t key, FrameShape shape) {
  TimePeerOnFlight(state, StartFrameDemo(mode, key, shape), FrameCycle);
  SetFrameCounters(state, key, shape);
  if (const std::string messages = TakeMessages(); !messages.empty()) {
    state.SkipWithError(messages.c_str());
  }
}

std::string FrameCaseName(const std::string& family, DrawMode mode, int32_t key) {
  return family + "/" + ModeName(mode) + "/ss" + std::to_string(key);
}

}  // namespace

void RegisterModelCases() {
  for (const TSphereSize& size : LoadSizes) {
    const std::string triangles = std::to_string(size.Triangles());
    for (const char* format : {"stl", "ply"}) {
      benchmark::RegisterBenchmark(("model_load/" + std::string(format) + "/" + triangles).c_str(),
                                   ModelLoad, std::string(format), size)
          ->Iterations(1)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(
          ("model_import/" + std::string(format) + "/" + triangles).c_str(), ModelImport,
          std::string(format), size)
          ->Iterations(1)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
    for (int32_t threads : {T3DWorld::HardwareThreads(), 1}) {
      const std::string suffix = threads == 1 ? "/1_thread" : "";
      for (const std::string source : {"", "stl", "ply"}) {
        const std::string name =
            "model_build/" + (source.empty() ? "" : source + "/") + triangles + suffix;
        benchmark::RegisterBenchmark(name.c_str(), ModelBuild, source, size, threads)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
      }
      benchmark::RegisterBenchmark(("model_edges/" + triangles + suffix).c_str(), ModelEdges,
                                   size, threads)
          ->Iterations(1)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  auto registerFrame = [](const std::string& family, DrawMode mode, int32_t key, auto run,
                          FrameShape shape) {
    benchmark::RegisterBenchmark(FrameCaseName(family, mode, key).c_str(), run, mode, key, shape)
        ->Iterations(FrameCycle)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
  };
  for (DrawMode mode : AllModes) {
    for (int32_t key = 0; key < FrameKeys; ++key) {
      registerFrame("model_frame", mode, key, ModelFrame, {FrameSphere, 0});
      registerFrame("model_frame_threads_1", mode, key, ModelFrame, {FrameSphere, 1});
      registerFrame("model_llvmpipe", mode, key, ModelPeer, {FrameSphere, 0});
      // Wireframe draws every edge in either order.
      if (mode == DrawMode::Wireframe) continue;
      registerFrame("model_depth", mode, key, ModelFrame, {FrameSphere, 0, DepthOrder});
      registerFrame("model_llvmpipe_depth", mode, key, ModelPeer, {FrameSphere, 0, DepthOrder});
    }
  }
  // The million-face sphere last, so that it is built once.
  for (DrawMode mode : AllModes) {
    if (mode == DrawMode::Wireframe) continue;
    registerFrame("model_frame_1m", mode, 0, ModelFrame, {MillionFrameSphere, 0});
    registerFrame("model_llvmpipe_1m", mode, 0, ModelPeer, {MillionFrameSphere, 0});
  }
}

}  // namespace world3d::bench
