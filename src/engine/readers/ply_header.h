// The header of a PLY file: its format and its elements, each with a count
// and properties, in file order.
//
//   ply
//   format ascii 1.0 | binary_little_endian 1.0 | binary_big_endian 1.0
//   comment TextureFile NAME              (the image of the texture
//                                          coordinates: the first such line)
//   comment ... / obj_info ...            (ignored, as is any other line of
//                                          printable words)
//   element NAME COUNT
//   property TYPE NAME                    (a scalar)
//   property list COUNT_TYPE ITEM_TYPE NAME
//   ...
//   end_header                            (then the body, from the next byte)
//
// Types: char/int8, uchar/uint8, short/int16, ushort/uint16, int/int32,
// uint/uint32, float/float32, double/float64. The header must end within
// its first megabyte.
//
// Not here: the body (ply_reader.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace world3d {

enum class PlyType : uint8_t { Int8, Uint8, Int16, Uint16, Int32, Uint32, Float32, Float64 };

// Bytes a value of the type takes in a binary body.
std::size_t PlyTypeBytes(PlyType AType);

struct PlyProperty {
  std::string Name;
  PlyType Type = PlyType::Float32;  // of a scalar, or of a list's items
  bool IsList = false;
  PlyType CountType = PlyType::Uint8;  // of a list's count
};

struct PlyElement {
  std::string Name;
  uint64_t Count = 0;
  std::vector<PlyProperty> Properties;

  // The bytes of one binary record, or 0 when a list makes them vary.
  std::size_t FixedBytes() const;
  // The property's number, or -1.
  int32_t Find(std::string_view AName) const;
};

enum class PlyFormat { Ascii, BinaryLittleEndian, BinaryBigEndian };

struct PlyHeader {
  PlyFormat Format = PlyFormat::Ascii;
  std::vector<PlyElement> Elements;
  std::size_t BodyOffset = 0;  // the first byte after "end_header" and its line end
  std::string TextureFile;     // the first "comment TextureFile NAME", or ""
};

// Returns false with what is wrong (and on which line) in AReason.
bool ParsePlyHeader(std::span<const char> ABytes, PlyHeader& AHeader, std::string& AReason);

}  // namespace world3d
