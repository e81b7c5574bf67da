// MTL text read line by line; only newmtl, Kd, Ks, Ns, d, Tr and map_Kd
// matter here.
#include "engine/readers/mtl_colors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/load_checks/channel_byte.h"
#include "engine/readers/text_numbers.h"

namespace world3d {

namespace {

// The rest of the line without blanks at either end.
std::string_view RestOfLine(const char* at, const char* end) {
  // The view points into the text being parsed, so it must be copied before that text goes. A line
  // with nothing but blanks gives an empty view.
  text::SkipBlanks(at, end);
  while (end > at && text::IsBlank(end[-1])) --end;
  return {at, std::size_t(end - at)};
}

// Up to three numbers of a colour line; one value is grey. False when none
// reads or one is not finite.
bool ReadColor(const char* at, const char* end, float rgb[3]) {
  int channels = 0;
  while (channels < 3 && text::ReadFloat(at, end, rgb[channels])) ++channels;
  if (channels == 0) return false;
  // Two numbers are treated as one: "0.5 0.2" becomes 0.5 in all three channels, the second number
  // dropped.
  if (channels < 3) rgb[1] = rgb[2] = rgb[0];
  return std::isfinite(rgb[0]) && std::isfinite(rgb[1]) && std::isfinite(rgb[2]);
}

// One number of the line, finite.
bool ReadNumber(const char* at, const char* end, float& value) {
  return text::ReadFloat(at, end, value) && std::isfinite(value);
}

// Both d and Tr end here, so the later of the two in a material wins. The mode is set in both
// directions: "d 0.5" gives Blend, and a following "Tr 0" brings back alpha 1 and Opaque.
void SetOpacity(TMeshMaterial& material, float opacity) {
  const float alpha = std::clamp(opacity, 0.0f, 1.0f);
  material.BaseColorFactor[3] = alpha;
  material.AlphaMode = alpha < 1.0f ? TAlphaMode::Blend : TAlphaMode::Opaque;
}

// AnyMaterial and MaterialNames share this test, so the first is true exactly when the second has
// a name to give.
bool MoreThanColor(const TMeshMaterial& m) {
  return !m.BaseColorTextureFile.empty() || m.AlphaMode != TAlphaMode::Opaque || m.HasSpecular();
}

}  // namespace

void MtlColors::AddText(std::string_view AText) {
  const char* at = AText.data();
  const char* const end = at + AText.size();
  // Points at a value inside materials_. An unordered_map does not move its elements when it
  // grows, so the pointer outlives later insertions. It starts null in each call, so statements at
  // the top of a second file cannot change the last material of the first.
  TMeshMaterial* current = nullptr;
  while (at < end) {
    const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
    if (lineEnd == nullptr) lineEnd = end;
    const char* cursor = at;
    // Adds one only when a newline was found, so a last line without one leaves at equal to end
    // and not past it.
    at = lineEnd + (lineEnd < end);
    const std::string_view keyword = text::NextWord(cursor, lineEnd);
    if (keyword == "newmtl") {
      const std::string name(RestOfLine(cursor, lineEnd));
      // Both maps are reset together, so a name defined again keeps nothing of its earlier
      // definition, and one without Kd still has a colour entry.
      colors_[name] = UndefinedMaterialColor;
      current = &(materials_[name] = TMeshMaterial{});
      current->Name = name;
      continue;
    }
    if (current == nullptr) continue;
    float rgb[3], value = 0.0f;
    if (keyword == "Kd") {
      if (!ReadColor(cursor, lineEnd, rgb)) continue;
      // Red goes to bits 16 to 23, green to 8 to 15 and blue to 0 to 7, the layout of
      // UndefinedMaterialColor.
      colors_[current->Name] = uint32_t(ChannelByte(rgb[0])) << 16 |
                               uint32_t(ChannelByte(rgb[1])) << 8 | ChannelByte(rgb[2]);
    } else if (keyword == "Ks") {
      if (!ReadColor(cursor, lineEnd, rgb)) continue;
      for (int i = 0; i < 3; ++i) current->SpecularColor[i] = std::clamp(rgb[i], 0.0f, 1.0f);
    } else if (keyword == "Ns") {
      if (ReadNumber(cursor, lineEnd, value)) current->Shininess = std::clamp(value, 0.0f, 1000.0f);
    } else if (keyword == "d") {
      if (ReadNumber(cursor, lineEnd, value)) SetOpacity(*current, value);
    } else if (keyword == "Tr") {
      if (ReadNumber(cursor, lineEnd, value)) SetOpacity(*current, 1.0f - value);
    } else if (keyword == "map_Kd") {
      // Options (-s 1 1 1, -clamp on, ...) come first; the file name is
      // the last word.
      std::string_view word, last;
      while (!(word = text::NextWord(cursor, lineEnd)).empty()) last = word;
      if (!last.empty()) current->BaseColorTextureFile = std::string(last);
    }
  }
}

bool MtlColors::AddFile(const std::string& APath, uint64_t AMaxBytes) {
  std::error_code error;
  const uint64_t size = std::filesystem::file_size(APath, error);
  // The size is tested before the buffer is made, so a huge file costs no memory.
  if (error || size > AMaxBytes) return false;
  std::ifstream file(APath, std::ios::binary);
  std::string content(size, '\0');
  // A file that has shrunk since its size was taken fails this read, and none of its text is
  // added.
  if (!file || !file.read(content.data(), std::streamsize(size))) return false;
  AddText(content);
  return true;
}

uint32_t MtlColors::ColorOf(std::string_view AName) const {
  // Looks up without inserting: ObjReader's third pass calls this from several chunks that may run
  // at once.
  const auto found = colors_.find(std::string(AName));
  return found == colors_.end() ? UndefinedMaterialColor : found->second;
}

TMeshMaterial MtlColors::MaterialOf(std::string_view AName) const {
  const auto found = materials_.find(std::string(AName));
  if (found != materials_.end()) return found->second;
  TMeshMaterial material;
  material.Name = AName;
  return material;
}

bool MtlColors::AnyMaterial() const {
  return std::any_of(materials_.begin(), materials_.end(),
                     [](const auto& named) { return MoreThanColor(named.second); });
}

std::vector<std::string> MtlColors::MaterialNames() const {
  std::vector<std::string> names;
  for (const auto& [name, material] : materials_) {
    if (MoreThanColor(material)) names.push_back(name);
  }
  // The map's own order is unspecified. Sorting gives the materials the same numbers on each read,
  // as ObjReader numbers them in this order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace world3d
