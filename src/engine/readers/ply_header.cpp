// The PLY header read line by line.
#include "engine/readers/ply_header.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

#include "engine/readers/text_numbers.h"

namespace world3d {

namespace {

// Turns the text at the front of a PLY file into a PlyHeader. ParsePlyHeader goes down the lines
// with one cursor: an element line opens an element, the property lines after it are added to that
// element, and end_header fixes where the body begins. PlyTypeBytes, FixedBytes and Find then
// answer questions about sizes and positions for whoever walks the body. The constant bounds the
// search, so a large file without an end_header line is given up after its first 1048576 bytes.
constexpr std::size_t kMaxHeaderBytes = std::size_t{1} << 20;

// Both spellings of a type give the same value, matched by exact case. An unknown or empty word
// gives nullopt, which the caller turns into a reason naming the line.
std::optional<PlyType> TypeNamed(std::string_view name) {
  static constexpr std::pair<std::string_view, PlyType> kNames[] = {
      {"char", PlyType::Int8},      {"int8", PlyType::Int8},       {"uchar", PlyType::Uint8},
      {"uint8", PlyType::Uint8},    {"short", PlyType::Int16},     {"int16", PlyType::Int16},
      {"ushort", PlyType::Uint16},  {"uint16", PlyType::Uint16},   {"int", PlyType::Int32},
      {"int32", PlyType::Int32},    {"uint", PlyType::Uint32},     {"uint32", PlyType::Uint32},
      {"float", PlyType::Float32},  {"float32", PlyType::Float32}, {"double", PlyType::Float64},
      {"float64", PlyType::Float64}};
  for (const auto& [text, type] : kNames) {
    if (text == name) return type;
  }
  return std::nullopt;
}

}  // namespace

// Float64 leaves the switch and takes the final 8. The result is at least 1, which WalkRecord
// relies on when it divides by it.
std::size_t PlyTypeBytes(PlyType AType) {
  switch (AType) {
    case PlyType::Int8:
    case PlyType::Uint8:
      return 1;
    case PlyType::Int16:
    case PlyType::Uint16:
      return 2;
    case PlyType::Int32:
    case PlyType::Uint32:
    case PlyType::Float32:
      return 4;
    case PlyType::Float64:
      break;
  }
  return 8;
}

// Three float and three uchar properties give 3 * 4 + 3 * 1 = 15. An element without properties
// also gives 0, so ReadBinary tests for that case before it takes 0 to mean a list.
std::size_t PlyElement::FixedBytes() const {
  std::size_t bytes = 0;
  for (const PlyProperty& property : Properties) {
    if (property.IsList) return 0;
    bytes += PlyTypeBytes(property.Type);
  }
  return bytes;
}

// When two properties share a name, the first one is found.
int32_t PlyElement::Find(std::string_view AName) const {
  for (std::size_t i = 0; i < Properties.size(); ++i) {
    if (Properties[i].Name == AName) return int32_t(i);
  }
  return -1;
}

bool ParsePlyHeader(std::span<const char> ABytes, PlyHeader& AHeader, std::string& AReason) {
  // The caller may pass a header that still holds an earlier file's elements.
  AHeader = PlyHeader{};
  const char* const begin = ABytes.data();
  const char* const end = begin + std::min(ABytes.size(), kMaxHeaderBytes);
  const char* at = begin;
  std::size_t line = 0;
  bool formatSeen = false;
  const auto fail = [&](const std::string& what) {
    AReason = "PLY header line " + std::to_string(line) + ": " + what;
    return false;
  };
  while (at < end) {
    ++line;
    const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
    // An end_header without a line end also stops here and is refused, since the body's first byte
    // would be unknown.
    if (lineEnd == nullptr) break;
    const char* cursor = at;
    // Moved on before the line is parsed, so the continues below need no step of their own and
    // end_header finds it already at the body.
    at = lineEnd + 1;
    const std::string_view keyword = text::NextWord(cursor, lineEnd);
    if (line == 1) {
      if (keyword != "ply") {
        AReason = "it does not start with the line 'ply'";
        return false;
      }
      continue;
    }
    if (keyword == "comment" && AHeader.TextureFile.empty()) {
      // "comment TextureFile NAME": the image the texture coordinates read.
      const char* rest = cursor;
      if (text::NextWord(rest, lineEnd) == "TextureFile") {
        text::SkipBlanks(rest, lineEnd);
        const char* last = lineEnd;
        while (last > rest && text::IsBlank(last[-1])) --last;
        // The rest of the line is the name, inner blanks included: "comment TextureFile my
        // skin.png" gives "my skin.png". An empty name leaves the field empty, so a later such
        // line can still fill it.
        AHeader.TextureFile.assign(rest, std::size_t(last - rest));
      }
    }
    if (keyword.empty() || keyword == "comment" || keyword == "obj_info") continue;
    if (keyword == "format") {
      const std::string_view format = text::NextWord(cursor, lineEnd);
      if (format == "ascii") {
        AHeader.Format = PlyFormat::Ascii;
      } else if (format == "binary_little_endian") {
        AHeader.Format = PlyFormat::BinaryLittleEndian;
      } else if (format == "binary_big_endian") {
        AHeader.Format = PlyFormat::BinaryBigEndian;
      } else {
        return fail("unknown format " + text::Quoted(format));
      }
      formatSeen = true;
    } else if (keyword == "element") {
      PlyElement element;
      element.Name = text::NextWord(cursor, lineEnd);
      const std::string_view count = text::NextWord(cursor, lineEnd);
      const auto [ptr, error] =
          std::from_chars(count.data(), count.data() + count.size(), element.Count);
      // The number must fill its word: "12a" stops at the "a", "-1" does not fit an unsigned
      // count, and a value past 64 bits sets the error.
      if (element.Name.empty() || count.empty() || error != std::errc() ||
          ptr != count.data() + count.size()) {
        return fail("an element needs a name and a count");
      }
      AHeader.Elements.push_back(std::move(element));
    } else if (keyword == "property") {
      if (AHeader.Elements.empty()) return fail("a property before any element");
      PlyProperty property;
      std::string_view type = text::NextWord(cursor, lineEnd);
      if (type == "list") {
        property.IsList = true;
        const auto countType = TypeNamed(text::NextWord(cursor, lineEnd));
        if (!countType || *countType == PlyType::Float32 || *countType == PlyType::Float64) {
          return fail("a list's count must have an integer type");
        }
        property.CountType = *countType;
        // The word after the count type takes the place of "list", so the checks below serve
        // scalars and lists alike.
        type = text::NextWord(cursor, lineEnd);
      }
      const auto itemType = TypeNamed(type);
      if (!itemType) return fail("unknown property type " + text::Quoted(type));
      property.Type = *itemType;
      property.Name = text::NextWord(cursor, lineEnd);
      if (property.Name.empty()) return fail("a property needs a name");
      AHeader.Elements.back().Properties.push_back(std::move(property));
    } else if (keyword == "end_header") {
      // Without a format line the format would still be its default, Ascii, whatever the body
      // holds.
      if (!formatSeen) return fail("end_header before any format line");
      AHeader.BodyOffset = std::size_t(at - begin);
      return true;
    } else {
      // Writers put free text in headers without "comment" (Blender 2.4
      // does); the importer passes such lines over, and so does this. A
      // line that is not text means the header is not one.
      for (const char c : keyword) {
        // Works whether char is signed or not: a byte from 0x80 up is negative and below 0x21, or
        // else above 0x7E.
        if (c < 0x21 || c > 0x7E)
          return fail(text::Quoted(keyword) + " is not a PLY header keyword");
      }
    }
  }
  AReason = ABytes.size() > kMaxHeaderBytes ? "its PLY header does not end within 1 MB"
                                            : "the file ends inside its PLY header";
  return false;
}

}  // namespace world3d
