// The materials of an OBJ file, from the MTL files its mtllib lines name
// (relative to the OBJ file's folder): each one's diffuse colour (which
// the reader gives the faces) and what a TMeshMaterial holds beyond it.
//
//   newmtl NAME        (the rest of the line, spaces and all)
//   Kd R G B           (fractions 0..1; one value is grey)
//   Ks R G B           (the highlight's colour, the same form, each
//                       clamped to 0..1)
//   Ns E               (the highlight's exponent, clamped to 0..1000)
//   d A                (opacity, clamped to 0..1)
//   Tr T               (transparency: opacity 1 - T, clamped)
//   map_Kd [OPTIONS] FILE  (the base colour's image: the line's last word)
//   anything else      (ignored, illum included: Ks and Ns alone say
//                       whether there is a highlight)
// A number that does not read, or is not finite, leaves the line unread.
// A material whose opacity is below 1 is TAlphaMode::Blend (drawn cut out
// at 0.5), its opacity the alpha of BaseColorFactor.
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

#include "world3d/triangle_mesh.h"

namespace world3d {

// The colour of a material that has none: the importer's 0.6 grey, RGB.
inline constexpr uint32_t UndefinedMaterialColor = 0x999999;

class MtlColors {
 public:
  void Clear() {
    colors_.clear();
    materials_.clear();
  }
  // Adds the materials of the MTL text AText.
  void AddText(std::string_view AText);
  // Adds the materials of the file APath if it can be read and is at most
  // AMaxBytes long; false when it is passed over.
  bool AddFile(const std::string& APath, uint64_t AMaxBytes);
  uint32_t ColorOf(std::string_view AName) const;
  // The material beyond its colour (Name, BaseColorTextureFile as
  // written, BaseColorFactor, AlphaMode, SpecularColor, Shininess); a
  // default one for a name not defined.
  TMeshMaterial MaterialOf(std::string_view AName) const;
  // Whether any material has more than a colour: an image, an opacity
  // below 1 or a highlight.
  bool AnyMaterial() const;
  // The names of those materials, sorted.
  std::vector<std::string> MaterialNames() const;

 private:
  std::unordered_map<std::string, uint32_t> colors_;
  std::unordered_map<std::string, TMeshMaterial> materials_;
};

}  // namespace world3d
