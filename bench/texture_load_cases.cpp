// A model's images decoded as the one loader does it:
//
//   model_textures/4x2048             a glTF file of four quads, each with
//       its own material and its own 2048 x 2048 PNG image beside the file,
//       read by ReadTriangleMeshFile on all hardware threads: the import,
//       then the four images read, decoded and mipmapped side by side on the
//       load's pool (material_textures.h)
//   model_textures/4x2048/1_thread    the same on the calling thread alone
//
// The images are noise over a coarse ramp, so they compress about as a
// photograph does (to some 70%: 8.8 MB for 12.6 MB of RGB) rather than to
// nothing. They are written once, with the glTF file and its buffer, into
// a folder of their own under the system's temporary folder, removed at
// exit. The CPU time is the process's, every thread's: beside the wall
// clock it shows how much of the load ran side by side. Counters: the
// threads, the images' megabytes on disk and decoded (with their mipmaps).
#include <benchmark/benchmark.h>

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cases.h"
#include "engine/import/mesh_file_reading.h"
#include "engine/load_checks/load_budget.h"
#include "parallel/thread_count.h"

namespace world3d::bench {

namespace {

namespace fs = std::filesystem;

constexpr int32_t kImages = 4;
constexpr int32_t kSide = 2048;

class ImageFolder {
 public:
  ImageFolder()
      : path_(fs::temp_directory_path() /
              ("world3d-bench-textures-" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~ImageFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// Image `number`: an RGB ramp, different per image, with 5 bits of hashed
// noise on every channel.
void WriteNoisePng(const std::string& path, int32_t number) {
  std::vector<uint8_t> pixels(std::size_t(kSide) * kSide * 3);
  uint32_t hash = 2166136261u ^ uint32_t(number);
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x) {
      uint8_t* p = &pixels[(std::size_t(y) * kSide + std::size_t(x)) * 3];
      const int32_t ramp[3] = {x >> 3, y >> 3, ((x + y) >> 4) + 32 * number};
      for (int c = 0; c < 3; ++c) {
        hash = (hash ^ uint32_t(x + c)) * 16777619u;
        p[c] = uint8_t((ramp[c] & 0xE0) | (hash >> 27));
      }
    }
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = png.height = kSide;
  png.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr)) {
    throw std::runtime_error("cannot write " + path + ": " + png.message);
  }
}

// Four unit quads side by side in z = 0, quad i its own primitive,
// material, texture and image "image<i>.png"; one buffer "quads.bin":
// 16 positions (float x 3), 16 texture coordinates (float x 2), 24
// indices (uint16).
void WriteGltf(const ImageFolder& folder) {
  std::vector<float> positions, uvs;
  std::vector<uint16_t> indices;
  for (int32_t i = 0; i < kImages; ++i) {
    const float x = 2.0f * float(i);
    positions.insert(positions.end(), {x, 0, 0, x + 1, 0, 0, x + 1, 1, 0, x, 1, 0});
    uvs.insert(uvs.end(), {0, 1, 1, 1, 1, 0, 0, 0});
    // Each primitive's own four vertices.
    indices.insert(indices.end(), {0, 1, 2, 0, 2, 3});
  }
  const std::size_t positionBytes = positions.size() * 4, uvBytes = uvs.size() * 4,
                    indexBytes = indices.size() * 2;
  {
    std::ofstream bin(folder.File("quads.bin"), std::ios::binary);
    bin.write(reinterpret_cast<const char*>(positions.data()), std::streamsize(positionBytes));
    bin.write(reinterpret_cast<const char*>(uvs.data()), std::streamsize(uvBytes));
    bin.write(reinterpret_cast<const char*>(indices.data()), std::streamsize(indexBytes));
    if (!bin) throw std::runtime_error("cannot write " + folder.File("quads.bin"));
  }
  std::string primitives, accessors, materials, textures, images;
  for (int32_t i = 0; i < kImages; ++i) {
    const std::string n = std::to_string(i), sep = i == 0 ? "" : ",";
    const float x = 2.0f * float(i);
    primitives += sep + "{\"attributes\":{\"POSITION\":" + std::to_string(3 * i) +
                  ",\"TEXCOORD_0\":" + std::to_string(3 * i + 1) +
                  "},\"indices\":" + std::to_string(3 * i + 2) + ",\"material\":" + n + "}";
    accessors += sep + "{\"bufferView\":0,\"byteOffset\":" + std::to_string(48 * i) +
                 ",\"componentType\":5126,\"count\":4,\"type\":\"VEC3\",\"min\":[" +
                 std::to_string(x) + ",0,0],\"max\":[" + std::to_string(x + 1) + ",1,0]}," +
                 "{\"bufferView\":1,\"byteOffset\":" + std::to_string(32 * i) +
                 ",\"componentType\":5126,\"count\":4,\"type\":\"VEC2\"}," +
                 "{\"bufferView\":2,\"byteOffset\":" + std::to_string(12 * i) +
                 ",\"componentType\":5123,\"count\":6,\"type\":\"SCALAR\"}";
    materials += sep + "{\"name\":\"image" + n +
                 "\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":" + n + "}}}";
    textures += sep + "{\"source\":" + n + "}";
    images += sep + "{\"uri\":\"image" + n + ".png\"}";
  }
  const std::string json =
      "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
      "\"nodes\":[{\"mesh\":0}],\"meshes\":[{\"primitives\":[" + primitives + "]}],"
      "\"buffers\":[{\"uri\":\"quads.bin\",\"byteLength\":" +
      std::to_string(positionBytes + uvBytes + indexBytes) + "}],"
      "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":" +
      std::to_string(positionBytes) + "},{\"buffer\":0,\"byteOffset\":" +
      std::to_string(positionBytes) + ",\"byteLength\":" + std::to_string(uvBytes) +
      "},{\"buffer\":0,\"byteOffset\":" + std::to_string(positionBytes + uvBytes) +
      ",\"byteLength\":" + std::to_string(indexBytes) + "}],"
      "\"accessors\":[" + accessors + "],\"materials\":[" + materials + "],"
      "\"textures\":[" + textures + "],\"images\":[" + images + "]}";
  std::ofstream gltf(folder.File("quads.gltf"));
  gltf << json;
  if (!gltf) throw std::runtime_error("cannot write " + folder.File("quads.gltf"));
}

// The model's path, its files written on first use; the images' bytes on disk.
const std::string& FourImageModel(double* imageMegabytes) {
  static ImageFolder folder;
  static std::string path;
  static double megabytes = 0;
  if (path.empty()) {
    for (int32_t i = 0; i < kImages; ++i) {
      const std::string image = folder.File("image" + std::to_string(i) + ".png");
      WriteNoisePng(image, i);
      megabytes += double(fs::file_size(image)) / 1e6;
    }
    WriteGltf(folder);
    path = folder.File("quads.gltf");
  }
  *imageMegabytes = megabytes;
  return path;
}

void TextureLoad(benchmark::State& state, int32_t threads) {
  double imageMegabytes = 0;
  std::string path;
  try {
    path = FourImageModel(&imageMegabytes);
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
    return;
  }
  MeshReadChoices choices;
  choices.Threads = threads;
  const LoadBudget budget = MachineLoadBudget();
  double decodedMegabytes = 0;
  for (auto _ : state) {
    TTriangleMeshData mesh;
    std::string error;
    std::vector<std::string> warnings;
    if (!ReadTriangleMeshFile(path, choices, budget, mesh, error, nullptr, &warnings)) {
      state.SkipWithError(error.c_str());
      return;
    }
    // A load that lost an image measures less than it claims.
    if (!warnings.empty()) {
      state.SkipWithError(warnings[0].c_str());
      return;
    }
    decodedMegabytes = 0;
    for (const TMeshMaterial& material : mesh.Materials) {
      if (!material.BaseColorTexture) continue;
      decodedMegabytes += double(material.BaseColorTexture->Bytes()) / 1e6;
    }
    if (decodedMegabytes < kImages * 4.0 * kSide * kSide / 1e6) {
      state.SkipWithError("the model's images did not all come with it");
      return;
    }
  }
  state.counters["threads"] = ResolveThreads(threads);
  state.counters["images_MB"] = imageMegabytes;
  state.counters["decoded_MB"] = decodedMegabytes;
}

}  // namespace

void RegisterTextureLoadCases() {
  for (const int32_t threads : {0, 1}) {
    const std::string name =
        std::string("model_textures/") + std::to_string(kImages) + "x" + std::to_string(kSide) +
        (threads == 1 ? "/1_thread" : "");
    benchmark::RegisterBenchmark(name.c_str(), TextureLoad, threads)
        ->Iterations(2)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->UseRealTime()
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace world3d::bench
