// MTL text read line by line; only newmtl, Kd and map_Kd matter here.
#include "engine/readers/mtl_colors.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/load_checks/channel_byte.h"
#include "engine/readers/text_numbers.h"

namespace world3d {

namespace {

// The rest of the line without blanks at either end.
std::string_view RestOfLine(const char* at, const char* end) {
  text::SkipBlanks(at, end);
  while (end > at && text::IsBlank(end[-1])) --end;
  return {at, std::size_t(end - at)};
}

}  // namespace

void MtlColors::AddText(std::string_view AText) {
  const char* at = AText.data();
  const char* const end = at + AText.size();
  std::string current;
  bool open = false;
  while (at < end) {
    const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
    if (lineEnd == nullptr) lineEnd = end;
    const char* cursor = at;
    at = lineEnd + (lineEnd < end);
    const std::string_view keyword = text::NextWord(cursor, lineEnd);
    if (keyword == "newmtl") {
      current = RestOfLine(cursor, lineEnd);
      colors_[current] = UndefinedMaterialColor;
      open = true;
    } else if (keyword == "Kd" && open) {
      float rgb[3];
      int channels = 0;
      while (channels < 3 && text::ReadFloat(cursor, lineEnd, rgb[channels])) ++channels;
      if (channels == 0) continue;
      if (channels < 3) rgb[1] = rgb[2] = rgb[0];
      colors_[current] = uint32_t(ChannelByte(rgb[0])) << 16 | uint32_t(ChannelByte(rgb[1])) << 8 |
                         ChannelByte(rgb[2]);
    } else if (keyword == "map_Kd" && open) {
      // Options (-s 1 1 1, -clamp on, ...) come first; the file name is
      // the last word.
      std::string_view word, last;
      while (!(word = text::NextWord(cursor, lineEnd)).empty()) last = word;
      if (!last.empty()) textures_[current] = std::string(last);
    }
  }
}

bool MtlColors::AddFile(const std::string& APath, uint64_t AMaxBytes) {
  std::error_code error;
  const uint64_t size = std::filesystem::file_size(APath, error);
  if (error || size > AMaxBytes) return false;
  std::ifstream file(APath, std::ios::binary);
  std::string content(size, '\0');
  if (!file || !file.read(content.data(), std::streamsize(size))) return false;
  AddText(content);
  return true;
}

uint32_t MtlColors::ColorOf(std::string_view AName) const {
  const auto found = colors_.find(std::string(AName));
  return found == colors_.end() ? UndefinedMaterialColor : found->second;
}

std::vector<std::string> MtlColors::TexturedNames() const {
  std::vector<std::string> names;
  for (const auto& [name, file] : textures_) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

const std::string& MtlColors::TextureOf(std::string_view AName) const {
  static const std::string none;
  const auto found = textures_.find(std::string(AName));
  return found == textures_.end() ? none : found->second;
}

}  // namespace world3d
