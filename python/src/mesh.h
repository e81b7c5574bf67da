// A mesh of the Python module: one renderer model, made from arrays, from a
// file or by one of the library's builders, with the number of the caller's
// face each model face comes from.
//
// Everything here is plain C++ on plain buffers: the numpy side (shapes,
// types, the GIL) is the binding's. Bad input throws std::invalid_argument
// (or LoadError for files) with a text naming what is wrong; nothing here
// prints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "world3d/mesh_renderer.h"
#include "world3d/model.h"
#include "world3d/triangle_mesh.h"

namespace world3d::python {

// A mesh file that cannot be loaded; the text is the loader's one line.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A colour as red, green, blue bytes.
struct Rgb {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  int32_t RgbOrder() const { return int32_t(Red) << 16 | int32_t(Green) << 8 | int32_t(Blue); }
  TColor ColorOrder() const { return TColor(Red) | TColor(Green) << 8 | TColor(Blue) << 16; }
};

struct Mesh {
  T3DModel Model;
  // For each face of Model, the caller's face it was made from.
  std::vector<uint32_t> SourceFaces;
  // A mesh loaded from a file, until it is moved or turned: the engine's
  // mesh the model was built from and where the scene places it. The depth
  // order draws it as the programs draw a loaded model (the mesh itself,
  // its faces numbered as the file numbers them); painter's order and
  // wireframe draw the model.
  std::shared_ptr<const TTriangleMesh> Source;
  TMeshTransform SourcePlacing;
};

// The caller's arrays, row-major: VertexCount x 3 coordinates, FaceCount x
// CornersPerFace vertex numbers, and at most one of FaceColors (FaceCount x
// 3 bytes) and VertexColors (VertexCount x 3 bytes).
struct MeshArrays {
  const double* Vertices = nullptr;
  std::size_t VertexCount = 0;
  const int64_t* Faces = nullptr;
  std::size_t FaceCount = 0;
  std::size_t CornersPerFace = 3;
  const uint8_t* FaceColors = nullptr;
  const uint8_t* VertexColors = nullptr;
  Rgb Color;
  bool Smooth = true;
};

// The model for the arrays, where they stand (no centring or scaling).
// Triangles and convex quads are kept, a concave quad is cut in two, faces
// without area are left out, and vertices at the same place with the same
// colour are joined so faces meeting there are shaded smooth across it (the
// loader's rules). A face takes its own colour, else the mean of its
// corners' colours, else Color. Throws std::invalid_argument for a face
// naming a missing vertex, a coordinate that is not finite or beyond
// MaxCoordinate, or a mesh left without faces.
Mesh MeshFromArrays(const MeshArrays& AArrays);

// The largest coordinate magnitude taken from arrays: the renderer squares
// and multiplies coordinates, and 1e150 keeps every such product finite.
inline constexpr double MaxCoordinate = 1e150;

// The model's own Translate and Rotate, refused (std::invalid_argument,
// the mesh unchanged) when the offset or angle is not finite or the mesh
// would reach beyond MaxCoordinate.
void Translate(Mesh& AMesh, const TVector& AOffset);
void Rotate(Mesh& AMesh, uint8_t AAxis, double ARadians);

// The meshes of a file through the programs' loader: all together centred on
// the origin and scaled so the farthest vertex lies ARadius from it, the
// file's up axis turned to the renderer's -Y. Throws LoadError with the
// loader's line.
std::vector<Mesh> LoadMeshes(const std::string& APath, double ARadius);

// The library's builders; a refusal throws std::invalid_argument with the
// builder's own message.
Mesh Lathe(const std::vector<double>& AHeights, const std::vector<double>& ARadii,
           const std::vector<Rgb>& AColors, int32_t ASegments);
Mesh Grid(const std::vector<std::vector<double>>& AHeights, Rgb AColor, double ARowSpacing,
          double AColumnSpacing, double AHeightScale);
// AKind: "tetrahedron", "octahedron", "cube", "icosahedron" or "dodecahedron".
Mesh Polyhedron(const std::string& AKind, double ASize, Rgb AColor);
// ABase: "tetrahedron", "octahedron" or "icosahedron".
Mesh GeoSphere(double ARadius, int32_t ALevels, Rgb AColor, const std::string& ABase, bool ASmooth);

}  // namespace world3d::python
