// What every fuzz target of a mesh reader checks: the bytes are read on two
// threads by a reader of their own (so that the leak check sees every
// buffer go; the unit tests cover buffers kept from file to file), and
// either refused with a one-line reason and an empty mesh, or read into
// arrays TTriangleMesh::Make would take: indices in range and whole
// triangles, finite places, colour and face-number arrays of the right
// length. Anything else aborts, as does any sanitizer finding.
//
// Not here: whether the mesh is the file's (the unit tests check that).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/readers/mesh_reader.h"

namespace world3d::fuzz {

inline void ReadAndCheck(const uint8_t* data, std::size_t size, InputFormat format) {
  MeshReader reader;
  // 64 MB: small inputs declaring huge counts must meet it.
  const LoadBudget budget{uint64_t{64} << 20};
  MeshReadChoices choices;
  choices.Threads = 2;
  TTriangleMeshData mesh;
  std::string reason;
  const std::span<const char> bytes(reinterpret_cast<const char*>(data), size);
  if (!reader.ReadBytes(bytes, format, "", choices, budget, mesh, reason)) {
    if (reason.empty() || reason.find('\n') != std::string::npos || !mesh.Positions.empty() ||
        !mesh.Indices.empty()) {
      std::abort();
    }
    return;
  }
  const std::size_t vertices = mesh.Positions.size();
  const std::size_t triangles = mesh.Indices.size() / 3;
  if (mesh.Indices.size() % 3 != 0) std::abort();
  for (const uint32_t index : mesh.Indices) {
    if (index >= vertices) std::abort();
  }
  for (const TPoint3f& p : mesh.Positions) {
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) std::abort();
  }
  if (!mesh.FaceColors.empty() && mesh.FaceColors.size() != triangles) std::abort();
  if (!mesh.FaceNumbers.empty() && mesh.FaceNumbers.size() != triangles) std::abort();
  if (!mesh.VertexColors.empty() && mesh.VertexColors.size() != vertices) std::abort();
}

}  // namespace world3d::fuzz
