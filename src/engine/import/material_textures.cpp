// Texture files found by the folder rule, read, decoded on the pool.
#include "engine/import/material_textures.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>

#include "engine/texture/image_decoding.h"
#include "parallel/chunked_run.h"
#include "parallel/worker_pool.h"

namespace world3d {
namespace {

namespace fs = std::filesystem;

// One file's bytes, or false with the reason.
bool ReadWhole(const std::string& APath, uint64_t AMaxBytes, std::vector<uint8_t>& ABytes,
               std::string& AReason) {
  // The calls with an error code report failures without throwing, so each becomes a reason in the
  // warning.
  std::error_code error;
  const fs::file_status status = fs::status(APath, error);
  if (error || !fs::exists(status)) {
    AReason = "no such file";
    return false;
  }
  // A folder or a pipe has no file size to check against the cap.
  if (!fs::is_regular_file(status)) {
    AReason = "not a file";
    return false;
  }
  const uint64_t size = fs::file_size(APath, error);
  if (error) {
    AReason = "cannot be read";
    return false;
  }
  // Checked before the buffer is sized, so an oversized file costs no memory.
  if (size > AMaxBytes) {
    AReason = "larger than the " + std::to_string(AMaxBytes >> 20) + " MiB a file may have";
    return false;
  }
  std::ifstream file(APath, std::ios::binary);
  ABytes.resize(size);
  // Reading fewer bytes than asked for sets the stream's fail state, so a file that shrank since
  // its size was taken is refused too.
  if (!file || !file.read(reinterpret_cast<char*>(ABytes.data()), std::streamsize(size))) {
    AReason = "cannot be read";
    return false;
  }
  return true;
}

// A null Texture means failure, and Reason then goes into the warning.
struct Decoded {
  std::shared_ptr<const TTexture> Texture;
  std::string Reason;
};

Decoded DecodeFile(const std::string& APath, const LoadBudget& ABudget) {
  Decoded out;
  // Caught for each file, so running out of memory on one image costs only that texture and the
  // others still load.
  try {
    std::vector<uint8_t> bytes;
    TTextureData image;
    if (ReadWhole(APath, ABudget.MaxFileBytes(), bytes, out.Reason) &&
        DecodeImage(bytes, ABudget.Bytes, image, out.Reason)) {
      out.Texture = TTexture::Make(std::move(image));
    }
  } catch (const std::bad_alloc&) {
    out.Reason = "not enough memory";
  }
  return out;
}

}  // namespace

std::string TexturePathOf(const std::string& AModelPath, const std::string& AName) {
  std::string name = AName;
  std::replace(name.begin(), name.end(), '\\', '/');
  const fs::path folder = fs::path(AModelPath).parent_path();
  const fs::path written(name);
  // Resolves ".." in the text alone, without touching the disk: "a/../b.png" becomes "b.png",
  // while "a/../../b.png" becomes "../b.png" and counts as leaving the folder.
  const fs::path inside = written.lexically_normal();
  // "C:/..." as Windows writes an absolute name.
  const bool drive = name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) &&
                     name[1] == ':';
  const bool leaves = drive || written.is_absolute() || written.has_root_name() ||
                      (!inside.empty() && *inside.begin() == "..");
  // Joining an absolute path to folder would replace folder altogether, so only the last part is
  // used then: "C:\maps\wood.png" leads to wood.png beside the model.
  return (folder / (leaves ? written.filename() : inside)).string();
}

void LoadMaterialTextures(const std::string& AModelPath, const LoadBudget& ABudget,
                          WorkerPool* APool, TTriangleMeshData& AMesh,
                          std::vector<std::string>& AWarnings) {
  // Each file once, in the order of the names (the warnings' order too).
  std::map<std::string, std::size_t> fileNumber;
  std::vector<std::string> files, names;
  constexpr std::size_t None = SIZE_MAX;
  std::vector<std::size_t> fileOf(AMesh.Materials.size(), None);  // each material's file
  for (std::size_t m = 0; m < AMesh.Materials.size(); ++m) {
    const TMeshMaterial& material = AMesh.Materials[m];
    // A material that already has its texture, such as an embedded one, keeps it.
    if (material.BaseColorTextureFile.empty() || material.BaseColorTexture) continue;
    const std::string path = TexturePathOf(AModelPath, material.BaseColorTextureFile);
    // Keyed by the resolved path, so "tex\wood.png" and "tex/wood.png" share one entry. For a path
    // already present, emplace returns the existing entry and its number.
    const auto [at, added] = fileNumber.emplace(path, files.size());
    if (added) {
      files.push_back(path);
      names.push_back(material.BaseColorTextureFile);
    }
    fileOf[m] = at->second;
  }
  // Sized before the decoding starts: each file writes only its own element, so the threads need
  // no lock.
  std::vector<Decoded> decoded(files.size());
  const auto decode = [&](std::size_t begin, std::size_t end, std::size_t) {
    for (std::size_t f = begin; f < end; ++f) decoded[f] = DecodeFile(files[f], ABudget);
  };
  // A single file gains nothing from the pool and is decoded on this thread.
  if (APool != nullptr && files.size() > 1) {
    RunInChunks(*APool, files.size(), 1, decode);
  } else {
    decode(0, files.size(), 0);
  }
  // Warnings are gathered after all decoding, so their order does not depend on which thread
  // finished first.
  for (std::size_t f = 0; f < files.size(); ++f) {
    if (!decoded[f].Texture) {
      AWarnings.push_back("texture '" + names[f] + "' of '" + AModelPath + "' (" + files[f] +
                          "): " + decoded[f].Reason + "; drawn in its base colour");
    }
  }
  for (std::size_t m = 0; m < AMesh.Materials.size(); ++m) {
    // Materials that name the same file get the same shared pointer, which is null when the
    // decoding failed.
    if (fileOf[m] != None) AMesh.Materials[m].BaseColorTexture = decoded[fileOf[m]].Texture;
  }
}

}  // namespace world3d
