// The benchmark's sphere and its files.
#include "sphere_files.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace world3d::bench {

namespace {

constexpr double Pi = 3.141592653589793;

// Appends the value's bytes with no padding or separator, so the order and type of the Put calls
// alone fix a binary file's layout.
template <class T>
void Put(std::ofstream& out, T value) {
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));  // the machine is little-endian, as both formats here
  out.write(raw, sizeof(T));
}

// Corners stay one flat list of three per face; the writers rely on this when they find face t at
// 3 * t.
void Triangle(ImportedMesh& mesh, uint32_t a, uint32_t b, uint32_t c) {
  mesh.Corners.insert(mesh.Corners.end(), {a, b, c});
  mesh.FaceSizes.push_back(3);
}

std::ofstream OpenFor(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  if (!out) throw std::runtime_error("cannot write " + path);
  return out;
}

// Closing flushes the last buffered bytes, and a stream keeps its failed state, so this one check
// also catches any earlier write that failed. Left to the destructor, such a failure would pass
// unnoticed.
void Close(std::ofstream& out, const std::string& path) {
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

ImportedMesh SphereMesh(int32_t segments, int32_t stacks) {
  ImportedMesh mesh;
  mesh.Positions.push_back({0, 1, 0});
  for (int32_t ring = 1; ring < stacks; ++ring) {
    const double polar = Pi * ring / stacks;
    for (int32_t j = 0; j < segments; ++j) {
      const double around = 2 * Pi * j / segments;
      // The minus on Z makes j run from +X towards -Z, which the corner orders below need to face
      // outward.
      mesh.Positions.push_back({std::sin(polar) * std::cos(around), std::cos(polar),
                                -std::sin(polar) * std::sin(around)});
    }
  }
  mesh.Positions.push_back({0, -1, 0});
  const uint32_t bottom = uint32_t(mesh.Positions.size() - 1);
  // The modulo joins the last segment to the first without duplicate seam vertices: with 4
  // segments, at(2, 4) is 1 + 4 + 0 = 5, the same as at(2, 0).
  const auto at = [&](int32_t ring, int32_t j) {
    return uint32_t(1 + (ring - 1) * segments + (j % segments));
  };
  for (int32_t j = 0; j < segments; ++j) {
    Triangle(mesh, 0, at(1, j), at(1, j + 1));
    // With 2 stacks this loop never runs and both caps share ring 1.
    for (int32_t ring = 1; ring + 1 < stacks; ++ring) {
      Triangle(mesh, at(ring, j), at(ring + 1, j), at(ring + 1, j + 1));
      Triangle(mesh, at(ring, j), at(ring + 1, j + 1), at(ring, j + 1));
    }
    // j + 1 comes before j, the reverse of the top cap, because this fan is seen from below.
    Triangle(mesh, bottom, at(stacks - 1, j + 1), at(stacks - 1, j));
  }
  mesh.Color = 0xDDDDFC;
  return mesh;
}

void WriteBinaryStl(const ImportedMesh& mesh, const std::string& path) {
  std::ofstream out = OpenFor(path);
  const std::string header(80, ' ');
  out.write(header.data(), std::streamsize(header.size()));
  Put<uint32_t>(out, uint32_t(mesh.FaceSizes.size()));
  for (size_t t = 0; t < mesh.FaceSizes.size(); ++t) {
    for (int k = 0; k < 3; ++k) Put<float>(out, 0.0f);  // the normal, which readers recompute
    for (int corner = 0; corner < 3; ++corner) {
      const PlacedPoint& p = mesh.Positions[mesh.Corners[3 * t + corner]];
      // The sphere's Y up becomes STL's Z up.
      Put<float>(out, float(p.X));
      // A quarter turn about X, not a mirror, so the winding survives: the pole (0, 1, 0) becomes
      // (0, 0, 1).
      Put<float>(out, float(-p.Z));
      Put<float>(out, float(p.Y));
    }
    // The attribute count closes a record of 12 + 36 + 2 = 50 bytes.
    Put<uint16_t>(out, 0);
  }
  Close(out, path);
}

void WriteBinaryPly(const ImportedMesh& mesh, const std::string& path) {
  std::ofstream out = OpenFor(path);
  out << "ply\nformat binary_little_endian 1.0\nelement vertex " << mesh.Positions.size()
      << "\nproperty float x\nproperty float y\nproperty float z\nelement face "
      << mesh.FaceSizes.size() << "\nproperty list uchar int vertex_indices\nend_header\n";
  for (const PlacedPoint& p : mesh.Positions) {
    Put<float>(out, float(p.X));
    Put<float>(out, float(p.Y));
    Put<float>(out, float(p.Z));
  }
  for (size_t t = 0; t < mesh.FaceSizes.size(); ++t) {
    // The corner count precedes each face's indices, making 1 + 3 * 4 = 13 bytes.
    Put<uint8_t>(out, 3);
    for (int corner = 0; corner < 3; ++corner) Put<int32_t>(out, int32_t(mesh.Corners[3 * t + corner]));
  }
  Close(out, path);
}

void WriteObj(const ImportedMesh& mesh, const std::string& path) {
  std::ofstream out = OpenFor(path);
  std::string line;
  char number[32];
  const auto put = [&](float value) {
    // to_chars writes no terminating zero, so the returned end bounds the append.
    const auto end = std::to_chars(number, number + sizeof number, value).ptr;
    line += ' ';
    line.append(number, end);
  };
  for (const PlacedPoint& p : mesh.Positions) {
    line = "v";
    put(float(p.X));
    put(float(p.Y));
    put(float(p.Z));
    out << line << '\n';
  }
  for (size_t t = 0; t < mesh.FaceSizes.size(); ++t) {
    // OBJ counts vertices from 1, so corner 0 is written as 1.
    out << "f " << mesh.Corners[3 * t] + 1 << ' ' << mesh.Corners[3 * t + 1] + 1 << ' '
        << mesh.Corners[3 * t + 2] + 1 << '\n';
  }
  Close(out, path);
}

}  // namespace world3d::bench
