// The fast mesh readers: a million-triangle sphere read from its file into
// TTriangleMeshData, and the OBJ library the readers were measured against.
//
//   model_load/mesh_<stl|ply|obj>/<triangles>          ReadMeshFile on all
//       hardware threads (one MeshReader, kept from round to round as a
//       program reading one file after another keeps it)
//   model_load/mesh_<stl|ply|obj>/<triangles>/1_thread the same on one thread
//   model_load/mesh_<stl|ply|obj>/<triangles>/fresh    a new reader each
//       round: the first file's cost, its buffers taken fresh
//   model_load/tinyobjloader/<triangles>               tinyobj::LoadObj on the
//       same OBJ (one thread; positions and faces only, no triangulation)
//
// The files (binary STL, binary PLY, OBJ text) go to a folder of their own
// under the system's temporary folder, removed at exit.
#include <benchmark/benchmark.h>
#include <tiny_obj_loader.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "cases.h"
#include "engine/load_checks/load_budget.h"
#include "engine/readers/mesh_reader.h"
#include "sphere_files.h"

namespace world3d::bench {

namespace {

namespace fs = std::filesystem;

constexpr int32_t kSegments = 1000, kStacks = 501;  // 1,000,000 triangles

class ReaderFiles {
 public:
  ReaderFiles()
      : folder_(fs::temp_directory_path() /
                ("world3d-bench-readers-" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
  }
  ~ReaderFiles() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // The sphere's file in the format, written on first use.
  std::string File(const std::string& format) {
    const std::string path = (folder_ / ("sphere." + format)).string();
    if (!fs::exists(path)) {
      const ImportedMesh mesh = SphereMesh(kSegments, kStacks);
      if (format == "stl") WriteBinaryStl(mesh, path);
      if (format == "ply") WriteBinaryPly(mesh, path);
      if (format == "obj") WriteObj(mesh, path);
    }
    return path;
  }

 private:
  fs::path folder_;
};

ReaderFiles& Files() {
  static ReaderFiles files;
  return files;
}

void SetCounters(benchmark::State& state, const std::string& path, std::size_t triangles) {
  state.counters["triangles"] = double(triangles);
  state.counters["file_MB"] = double(fs::file_size(path)) / 1e6;
}

void ReadMesh(benchmark::State& state, std::string format, int32_t threads, bool fresh) {
  const std::string path = Files().File(format);
  MeshReadChoices choices;
  choices.Threads = threads;
  MeshReader kept;
  TTriangleMeshData mesh;
  for (auto _ : state) {
    MeshReader own;
    std::string reason;
    if ((fresh ? own : kept).Read(path, choices, MachineLoadBudget(), mesh, reason) !=
        ReadOutcome::Read) {
      state.SkipWithError(reason.c_str());
      return;
    }
  }
  SetCounters(state, path, mesh.Indices.size() / 3);
  state.counters["vertices"] = double(mesh.Positions.size());
}

void TinyObjLoad(benchmark::State& state) {
  const std::string path = Files().File("obj");
  std::size_t triangles = 0;
  for (auto _ : state) {
    tinyobj::attrib_t attributes;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warning, error;
    if (!tinyobj::LoadObj(&attributes, &shapes, &materials, &warning, &error, path.c_str(), nullptr,
                          false)) {
      state.SkipWithError(error.c_str());
      return;
    }
    triangles = shapes.empty() ? 0 : shapes[0].mesh.num_face_vertices.size();
  }
  SetCounters(state, path, triangles);
}

}  // namespace

void RegisterReaderCases() {
  const std::string triangles = std::to_string(int64_t(kSegments) * (2 * kStacks - 2));
  for (const char* format : {"stl", "ply", "obj"}) {
    const std::string name = "model_load/mesh_" + std::string(format) + "/" + triangles;
    benchmark::RegisterBenchmark(name.c_str(), ReadMesh, format, 0, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((name + "/1_thread").c_str(), ReadMesh, format, 1, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((name + "/fresh").c_str(), ReadMesh, format, 0, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark(("model_load/tinyobjloader/" + triangles).c_str(), TinyObjLoad)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace world3d::bench
