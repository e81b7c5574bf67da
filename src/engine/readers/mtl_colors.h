// The diffuse colours of an OBJ file's materials, from the MTL files its
// mtllib lines name (relative to the OBJ file's folder).
//
//   newmtl NAME        (the rest of the line, spaces and all)
//   Kd R G B           (fractions 0..1; one value is grey)
//   map_Kd [OPTIONS] FILE  (the base colour's image: the line's last word)
//   anything else      (ignored)
//
// What the importer does, and so what this does: a material the MTL files
// do not define, or one without Kd, is grey 0.6 (153, 153, 153); an MTL
// file that is missing, unreadable or larger than the size cap is passed
// over and its materials are then grey. A later definition of a name
// replaces an earlier one.
//
// Not here: which faces use which material (obj_reader.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace world3d {

// The colour of a material that has none: the importer's 0.6 grey, RGB.
inline constexpr uint32_t UndefinedMaterialColor = 0x999999;

class MtlColors {
 public:
  void Clear() {
    colors_.clear();
    textures_.clear();
  }
  // Adds the materials of the MTL text AText.
  void AddText(std::string_view AText);
  // Adds the materials of the file APath if it can be read and is at most
  // AMaxBytes long; false when it is passed over.
  bool AddFile(const std::string& APath, uint64_t AMaxBytes);
  uint32_t ColorOf(std::string_view AName) const;
  // The material's map_Kd file as written ("" when none or unknown).
  const std::string& TextureOf(std::string_view AName) const;
  bool AnyTexture() const { return !textures_.empty(); }
  // The names of the materials with a map_Kd, sorted.
  std::vector<std::string> TexturedNames() const;

 private:
  std::unordered_map<std::string, uint32_t> colors_;
  std::unordered_map<std::string, std::string> textures_;
};

}  // namespace world3d
