// Mesh export: the models become an aiScene, Assimp's exporter writes it
// into memory through a capturing file system, and the captured files are
// committed all or nothing. Assimp's own file writing ignores failed
// writes, so it never touches the disk here.
#include "output/mesh_export.h"

#include <assimp/Exporter.hpp>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>

#include "output/file_commit.h"

namespace world3d {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Assimp's exporter id for each format.
const char* ExporterId(ExportFormat format) {
  switch (format) {
    case ExportFormat::Obj:
      return "objnomtl";
    case ExportFormat::Ply:
      return "plyb";
    case ExportFormat::Stl:
      return "stlb";
    case ExportFormat::Gltf:
      return "gltf2";
    case ExportFormat::Glb:
      return "glb2";
  }
  return "";
}

// A file Assimp writes, kept in memory. Writes at the current position and
// seeks within what is written, as the binary writers need.
class CapturedStream : public Assimp::IOStream {
 public:
  explicit CapturedStream(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  size_t Read(void*, size_t, size_t) override { return 0; }
  size_t Write(const void* buffer, size_t size, size_t count) override {
    if (size == 0 || count > std::numeric_limits<size_t>::max() / size) return 0;
    const size_t length = size * count;
    if (length > std::numeric_limits<size_t>::max() - position_) return 0;
    if (bytes_.size() < position_ + length) bytes_.resize(position_ + length);
    if (length != 0) std::memcpy(bytes_.data() + position_, buffer, length);
    position_ += length;
    return count;
  }
  // As with a file, the position may pass the end (the binary glTF writer
  // skips its header and comes back for it); the gap reads as zeros once
  // something is written after it.
  aiReturn Seek(size_t offset, aiOrigin origin) override {
    const size_t base = origin == aiOrigin_SET   ? 0
                        : origin == aiOrigin_CUR ? position_
                                                 : bytes_.size();
    if (offset > std::numeric_limits<size_t>::max() - base) return aiReturn_FAILURE;
    position_ = base + offset;
    return aiReturn_SUCCESS;
  }
  size_t Tell() const override { return position_; }
  size_t FileSize() const override { return bytes_.size(); }
  void Flush() override {}

 private:
  std::vector<uint8_t>& bytes_;
  size_t position_ = 0;
};

// Every file opened for writing is captured under its name, in the order
// first opened; nothing can be read.
class CaptureFileSystem : public Assimp::IOSystem {
 public:
  std::vector<std::pair<std::string, std::vector<uint8_t>>> Files;

  bool Exists(const char* file) const override { return Find(file) != nullptr; }
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char* file, const char* mode) override {
    if (std::strchr(mode, 'w') == nullptr) return nullptr;
    std::vector<uint8_t>* bytes = Find(file);
    if (bytes == nullptr) {
      Files.emplace_back(file, std::vector<uint8_t>{});
      bytes = &Files.back().second;
    }
    bytes->clear();
    return new CapturedStream(*bytes);
  }
  void Close(Assimp::IOStream* stream) override { delete stream; }

 private:
  std::vector<uint8_t>* Find(const char* file) const {
    for (const auto& [name, bytes] : Files) {
      if (name == file) return const_cast<std::vector<uint8_t>*>(&bytes);
    }
    return nullptr;
  }
};

// A coordinate as Assimp stores it; a value that is not finite, or too large
// for a float, cannot be written.
float StoredCoordinate(double value, std::size_t model) {
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
    throw std::invalid_argument("model " + std::to_string(model) +
                                " has a coordinate that is not a finite float");
  }
  return float(value);
}

// The model's corners as one face each, or split into a fan of triangles
// from each face's first corner: (0, 1, 2), (0, 2, 3), ... Our faces are
// convex and planar, which is also how the renderer splits them.
std::vector<std::vector<unsigned>> FacesOf(const T3DModel& model, std::size_t number,
                                           bool splitToTriangles) {
  std::vector<std::vector<unsigned>> faces;
  for (std::size_t f = 0; f < model.Faces.size(); ++f) {
    const std::vector<int32_t>& corners = model.Faces[f].Vertices;
    const std::string where = "model " + std::to_string(number) + ", face " + std::to_string(f + 1);
    if (corners.size() < 3) {
      throw std::invalid_argument(where + " has " + std::to_string(corners.size()) +
                                  " corners, fewer than three");
    }
    for (const int32_t corner : corners) {
      if (corner < 0 || std::size_t(corner) >= model.Vertices.size()) {
        throw std::invalid_argument(where + " names vertex " + std::to_string(corner) +
                                    " of " + std::to_string(model.Vertices.size()));
      }
    }
    if (!splitToTriangles) {
      faces.emplace_back(corners.begin(), corners.end());
      continue;
    }
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
      faces.push_back({unsigned(corners[0]), unsigned(corners[i]), unsigned(corners[i + 1])});
    }
  }
  return faces;
}

aiMesh* MeshOf(const T3DModel& model, std::size_t number, bool splitToTriangles) {
  if (model.Vertices.empty() || model.Faces.empty()) {
    throw std::invalid_argument("model " + std::to_string(number) + " has no faces");
  }
  const std::vector<std::vector<unsigned>> faces = FacesOf(model, number, splitToTriangles);
  auto mesh = std::make_unique<aiMesh>();
  mesh->mName = aiString("model " + std::to_string(number));
  mesh->mMaterialIndex = unsigned(number - 1);
  mesh->mNumVertices = unsigned(model.Vertices.size());
  mesh->mVertices = new aiVector3D[mesh->mNumVertices];
  for (std::size_t v = 0; v < model.Vertices.size(); ++v) {
    const TVector& p = model.Vertices[v].Position;
    // A half turn about X: +Y up and +Z towards the viewer.
    mesh->mVertices[v] = aiVector3D(StoredCoordinate(p.X, number), -StoredCoordinate(p.Y, number),
                                    -StoredCoordinate(p.Z, number));
  }
  mesh->mNumFaces = unsigned(faces.size());
  mesh->mFaces = new aiFace[mesh->mNumFaces];
  for (std::size_t f = 0; f < faces.size(); ++f) {
    aiFace& face = mesh->mFaces[f];
    face.mNumIndices = unsigned(faces[f].size());
    face.mIndices = new unsigned[face.mNumIndices];
    std::copy(faces[f].begin(), faces[f].end(), face.mIndices);
    mesh->mPrimitiveTypes |= face.mNumIndices == 3 ? aiPrimitiveType_TRIANGLE
                                                    : aiPrimitiveType_POLYGON;
  }
  return mesh.release();
}

aiMaterial* MaterialOf(const T3DModel& model, std::size_t number) {
  auto material = std::make_unique<aiMaterial>();
  const aiString name("model " + std::to_string(number));
  material->AddProperty(&name, AI_MATKEY_NAME);
  // The wireframe colour holds red in bits 16-23, blue in bits 0-7.
  const aiColor4D diffuse(float((model.Color >> 16) & 0xFF) / 255.0f,
                          float((model.Color >> 8) & 0xFF) / 255.0f,
                          float(model.Color & 0xFF) / 255.0f, 1.0f);
  material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
  material->AddProperty(&diffuse, 1, AI_MATKEY_BASE_COLOR);
  return material.release();
}

// The scene Assimp exports: one mesh and one material per model, all meshes
// under the root node without a transform. aiScene frees all of it.
std::unique_ptr<aiScene> SceneOf(const std::vector<std::unique_ptr<T3DModel>>& models,
                                 bool splitToTriangles) {
  if (models.empty()) throw std::invalid_argument("the scene has no models");
  if (models.size() > std::numeric_limits<unsigned>::max()) {
    throw std::invalid_argument("the scene has too many models");
  }
  auto scene = std::make_unique<aiScene>();
  const auto count = unsigned(models.size());
  scene->mMeshes = new aiMesh*[count]();
  scene->mMaterials = new aiMaterial*[count]();
  scene->mRootNode = new aiNode("world3d scene");
  scene->mRootNode->mMeshes = new unsigned[count];
  for (unsigned i = 0; i < count; ++i) {
    // Counted as each is stored, so a failure part-way frees what exists.
    scene->mMeshes[i] = MeshOf(*models[i], i + 1, splitToTriangles);
    ++scene->mNumMeshes;
    scene->mMaterials[i] = MaterialOf(*models[i], i + 1);
    ++scene->mNumMaterials;
    scene->mRootNode->mMeshes[i] = i;
    ++scene->mRootNode->mNumMeshes;
  }
  return scene;
}

}  // namespace

std::optional<ExportFormat> MeshFormatOf(std::string_view APath) {
  const std::size_t slash = APath.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? APath : APath.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  std::string extension;
  for (const char c : name.substr(dot + 1)) extension += LowerAscii(c);
  constexpr std::array<std::pair<std::string_view, ExportFormat>, 5> formats{
      {{"obj", ExportFormat::Obj},
       {"ply", ExportFormat::Ply},
       {"stl", ExportFormat::Stl},
       {"gltf", ExportFormat::Gltf},
       {"glb", ExportFormat::Glb}}};
  for (const auto& [known, format] : formats) {
    if (extension == known) return format;
  }
  return std::nullopt;
}

bool KeepsPolygons(ExportFormat AFormat) {
  return AFormat == ExportFormat::Obj || AFormat == ExportFormat::Ply;
}

bool ExportModels(const std::vector<std::unique_ptr<T3DModel>>& AModels, const std::string& APath,
                  std::string& AError) {
  const auto fail = [&](const std::string& reason) {
    AError = "cannot write " + APath + ": " + reason;
    return false;
  };
  const std::optional<ExportFormat> format = MeshFormatOf(APath);
  if (!format) return fail(std::string("the name does not end in ") + MeshExtensions);
  CaptureFileSystem* files = new CaptureFileSystem;  // owned by the exporter
  Assimp::Exporter exporter;
  exporter.SetIOHandler(files);
  try {
    const std::unique_ptr<aiScene> scene = SceneOf(AModels, !KeepsPolygons(*format));
    if (exporter.Export(scene.get(), ExporterId(*format), APath) != aiReturn_SUCCESS) {
      return fail(exporter.GetErrorString());
    }
  } catch (const std::exception& failure) {
    return fail(failure.what());
  }
  if (files->Files.empty()) return fail("the exporter wrote nothing");
  // The file named by APath goes last: it refers to the others.
  std::vector<FileBytes> commit;
  for (const auto& [name, bytes] : files->Files) {
    if (name != APath) commit.push_back(FileBytes{name, bytes});
  }
  for (const auto& [name, bytes] : files->Files) {
    if (name == APath) commit.push_back(FileBytes{name, bytes});
  }
  return CommitFiles(commit, AError);
}

}  // namespace world3d
