// The fast readers first, the importer for what they leave.
#include "engine/import/mesh_file_reading.h"

#include <exception>
#include <map>
#include <memory>
#include <new>

#include "engine/import/imported_triangles.h"
#include "engine/import/material_textures.h"
#include "engine/texture/image_decoding.h"
#include "engine/import/scene_import.h"
#include "engine/readers/mesh_reader.h"

namespace world3d {

// Loads a mesh file by asking the fast reader first and going to the importer only when that
// reader says the file is not its own. The importer's route produces meshes, joins them into one
// array set and then decodes their embedded images. Image files named by materials are read last,
// after either route, and fill only the textures still unset. ReadTriangleMeshFile turns
// exceptions into a reason and puts the file's name in front; the importer's function reports the
// bare reason.
bool ImportTriangleMeshFile(const std::string& APath, const MeshReadChoices& AChoices,
                            const LoadBudget& ABudget, TTriangleMeshData& AMesh,
                            std::string& AReason, std::vector<std::string>* AWarnings) {
  ImportChoices choices;
  choices.Up = AChoices.Up;
  choices.DefaultColor = ImportedNoColor;
  choices.Threads = AChoices.Threads;
  ImportedMeshes meshes;
  if (!ImportMeshFile(APath, ABudget, meshes, AReason, choices) ||
      !ImportedToTriangleMesh(meshes, AMesh, AReason)) {
    return false;
  }
  // Embedded image files, each decoded once for the meshes that share it.
  std::map<const std::vector<uint8_t>*, std::shared_ptr<const TTexture>> decoded;
  for (std::size_t m = 0; m < AMesh.Materials.size(); ++m) {
    // Materials is either empty or has one entry for each mesh in the same order, so m indexes
    // both.
    const std::vector<uint8_t>* bytes = meshes[m].EmbeddedImage.get();
    if (bytes == nullptr || !AChoices.Textures) continue;
    // Keyed by the address of the bytes, which meshes keeps alive throughout. A failed decode
    // leaves its null entry behind, so a shared image is not tried again and warns once.
    auto [at, added] = decoded.try_emplace(bytes);
    if (added) {
      TTextureData image;
      std::string reason;
      if (DecodeImage(*bytes, ABudget.Bytes, image, reason)) {
        at->second = TTexture::Make(std::move(image));
      } else if (AWarnings != nullptr) {
        AWarnings->push_back("the image embedded in '" + APath + "' for material '" +
                             meshes[m].Material.Name + "': " + reason +
                             "; drawn in its base colour");
      }
    }
    AMesh.Materials[m].BaseColorTexture = at->second;
  }
  return true;
}

bool ReadTriangleMeshFile(const std::string& APath, const MeshReadChoices& AChoices,
                          const LoadBudget& ABudget, TTriangleMeshData& AMesh, std::string& AError,
                          MeshReader* AReader, std::vector<std::string>* AWarnings) {
  std::string reason;
  bool read = false;
  try {
    MeshReader own;
    MeshReader& reader = AReader != nullptr ? *AReader : own;
    switch (reader.Read(APath, AChoices, ABudget, AMesh, reason)) {
      case ReadOutcome::Read:
        read = true;
        break;
      // A file the fast reader recognised but could not read is not passed on to the importer; the
      // reader's reason stands.
      case ReadOutcome::Failed:
        break;
      case ReadOutcome::NotMine:
        read = ImportTriangleMeshFile(APath, AChoices, ABudget, AMesh, reason, AWarnings);
        break;
    }
    if (read && AChoices.Textures) {
      std::vector<std::string> warnings;
      // The reader's pool serves here even when the importer read the mesh. The warnings go
      // through a local list because the caller's may be null.
      LoadMaterialTextures(APath, ABudget, &reader.Pool(AChoices.Threads), AMesh, warnings);
      if (AWarnings != nullptr) AWarnings->insert(AWarnings->end(), warnings.begin(), warnings.end());
    }
  } catch (const std::bad_alloc&) {
    reason = "not enough memory";
  } catch (const std::exception& failure) {
    reason = failure.what();
  }
  if (!read) {
    // Drops whatever a reader had filled in before it failed.
    AMesh = TTriangleMeshData{};
    AError = "cannot load '" + APath + "': " + reason;
    return false;
  }
  // Set last, because the conversion starts by resetting AMesh and would lose an angle set
  // earlier.
  AMesh.CreaseAngleDegrees = AChoices.CreaseAngleDegrees;
  return true;
}

}  // namespace world3d
