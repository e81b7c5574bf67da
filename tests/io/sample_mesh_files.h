// Mesh files for the loader's tests, written here byte by byte: an OBJ
// with its materials, a binary PLY with vertex colours, an OFF pentagon and
// a glTF placing one mesh twice; and the load budget the tests read under.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/load_checks/load_budget.h"

namespace world3d::testing {

// A budget that never refuses a test's files for their size.
inline const LoadBudget Plenty{uint64_t{1} << 30};

// A red quad and a green pentagon, as two objects.
inline constexpr char ObjShapes[] =
    "mtllib shapes.mtl\n"
    "o quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nusemtl red\nf 1 2 3 4\n"
    "o pentagon\nv 2 0 0\nv 4 0 0\nv 5 1 0\nv 3 2 0\nv 1 1 0\nusemtl green\nf 5 6 7 8 9\n";
inline constexpr char MtlShapes[] = "newmtl red\nKd 1 0 0\nnewmtl green\nKd 0 1 0\n";

template <class T>
inline void Append(std::string& bytes, T value) {
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  bytes.append(raw, sizeof(T));
}

inline constexpr char PlyQuadHeader[] =
    "element vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
    "property uchar red\nproperty uchar green\nproperty uchar blue\n"
    "element face 1\nproperty list uchar int vertex_indices\nend_header\n";

inline std::string PlyBinary() {
  std::string bytes = std::string("ply\nformat binary_little_endian 1.0\n") + PlyQuadHeader;
  const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (const auto& corner : corners) {
    for (float c : corner) Append(bytes, c);
    for (uint8_t channel : {0, 0, 255}) Append(bytes, channel);
  }
  Append<uint8_t>(bytes, 4);
  for (int32_t index : {0, 1, 2, 3}) Append(bytes, index);
  return bytes;
}

inline constexpr char OffPentagon[] = "OFF\n5 1 0\n0 0 0\n2 0 0\n3 1 0\n1 2 0\n-1 1 0\n5 0 1 2 3 4\n";

inline std::string Base64(const std::string& bytes) {
  static const char digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) group |= uint8_t(bytes[i + 2]);
    text += digits[group >> 18 & 63];
    text += digits[group >> 12 & 63];
    text += i + 1 < bytes.size() ? digits[group >> 6 & 63] : '=';
    text += i + 2 < bytes.size() ? digits[group & 63] : '=';
  }
  return text;
}

// One blue triangle placed twice: at the origin and 10 units along X.
inline std::string GltfTwoNodes() {
  std::string buffer;
  for (float c : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}) Append(buffer, c);
  for (uint16_t index : {0, 1, 2, 0}) Append(buffer, index);  // the last one pads
  return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],)"
         R"("nodes":[{"mesh":0},{"mesh":0,"translation":[10,0,0]}],)"
         R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],)"
         R"("materials":[{"pbrMetallicRoughness":{"baseColorFactor":[0,0,1,1]}}],)"
         R"("buffers":[{"byteLength":44,"uri":"data:application/octet-stream;base64,)" +
         Base64(buffer) +
         R"("}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},)"
         R"({"buffer":0,"byteOffset":36,"byteLength":6}],)"
         R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
         R"("min":[0,0,0],"max":[1,1,0]},)"
         R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}]})";
}

}  // namespace world3d::testing
