// Meshes from arrays, files and builders, each checked before it is built.
#include "mesh.h"

#include <cmath>
#include <exception>
#include <new>
#include <numeric>
#include <utility>

#include "engine/import/imported_mesh.h"
#include "engine/load_checks/load_budget.h"
#include "bridge/mesh_models.h"
#include "bridge/mesh_as_models.h"
#include "bridge/mesh_placing.h"
#include "engine/import/mesh_file_reading.h"
#include "message_capture.h"
#include "parallel/thread_count.h"
#include "world3d/builders.h"
#include "world3d/color.h"

namespace world3d::python {

namespace {

// Reads three bytes starting at rgb, red first, so the pointer must stand at the start of a colour
// row. MeshFromArrays uses it to turn a caller's face colour into the hue, lightness and
// saturation a TFace stores.
THSL HslOf(const uint8_t* rgb) {
  THSL hsl;
  RGBToHSL(Rgb{rgb[0], rgb[1], rgb[2]}.RgbOrder(), hsl);
  return hsl;
}

// Runs before a number is copied, so a refused mesh costs no memory. The flat index gives the row
// for the message: coordinate 7 is vertex 7 / 3 = 2.
void CheckArrays(const MeshArrays& in) {
  if (in.FaceColors != nullptr && in.VertexColors != nullptr) {
    throw std::invalid_argument("give face colours or vertex colours, not both");
  }
  for (std::size_t i = 0; i < 3 * in.VertexCount; ++i) {
    const double value = in.Vertices[i];
    if (!std::isfinite(value)) {
      throw std::invalid_argument("vertex " + std::to_string(i / 3) +
                                  " has a coordinate that is not finite");
    }
    if (std::fabs(value) > MaxCoordinate) {
      throw std::invalid_argument("vertex " + std::to_string(i / 3) +
                                  " has a coordinate beyond 1e150");
    }
  }
  // With CornersPerFace 0 this loop has no turns, so the division in the message cannot divide by
  // zero; MeshFromArrays refuses such a count afterwards.
  for (std::size_t i = 0; i < in.FaceCount * in.CornersPerFace; ++i) {
    const int64_t vertex = in.Faces[i];
    // The sign is tested first because a negative number cast to uint64_t becomes huge. With 4
    // vertices, -1 and 4 are refused and 3 passes.
    if (vertex < 0 || uint64_t(vertex) >= in.VertexCount) {
      throw std::invalid_argument("face " + std::to_string(i / in.CornersPerFace) +
                                  " names vertex " + std::to_string(vertex) + " but there are " +
                                  std::to_string(in.VertexCount) + " vertices");
    }
  }
}

// A NaN fails the comparison as well, since it is not <= anything, so a vertex that became NaN in
// a builder or a rotation counts as out of reach.
bool WithinReach(const TVector& p) {
  return std::fabs(p.X) <= MaxCoordinate && std::fabs(p.Y) <= MaxCoordinate &&
         std::fabs(p.Z) <= MaxCoordinate;
}

// The model's message as the error, or a vertex out of reach.
void RequireSound(const T3DModel& model, const MessageCapture& capture) {
  // The message is looked at before the vertices, so a builder's own reason wins over the general
  // one about reach. When several were captured, the first is reported.
  if (!capture.Messages().empty()) throw std::invalid_argument(capture.Messages().front());
  for (const TVertex& vertex : model.Vertices) {
    if (!WithinReach(vertex.Position)) {
      throw std::invalid_argument("the mesh would reach beyond 1e150 from the origin");
    }
  }
}

// A builder's model, or its message as the error.
template <class Build>
Mesh Built(Build&& build) {
  // The capture is set up before build runs so that the builder's messages are there for
  // RequireSound. The caller gave no faces here, so SourceFaces is simply 0, 1, 2 and so on, one
  // number for each model face.
  Mesh mesh;
  MessageCapture capture;
  build(mesh.Model);
  RequireSound(mesh.Model, capture);
  mesh.SourceFaces.resize(mesh.Model.Faces.size());
  std::iota(mesh.SourceFaces.begin(), mesh.SourceFaces.end(), 0u);
  return mesh;
}

uint8_t PlatonicOf(const std::string& kind) {
  if (kind == "tetrahedron") return Tetrahedron;
  if (kind == "octahedron") return Octahedron;
  if (kind == "cube") return Cube;
  if (kind == "icosahedron") return Icosahedron;
  if (kind == "dodecahedron") return Dodecahedron;
  throw std::invalid_argument("unknown polyhedron '" + kind +
                              "' (tetrahedron, octahedron, cube, icosahedron, dodecahedron)");
}

}  // namespace

// The arrays are checked, copied into an ImportedMesh, built into a model, and last the face
// colours and the smooth flag are written onto the finished faces. The caller's buffers are read
// only during this call.
Mesh MeshFromArrays(const MeshArrays& AArrays) {
  CheckArrays(AArrays);
  if (AArrays.FaceCount == 0) throw std::invalid_argument("the mesh has no faces");
  if (AArrays.CornersPerFace != 3 && AArrays.CornersPerFace != 4) {
    throw std::invalid_argument("faces must have 3 or 4 corners");
  }
  // Positions in the model are numbered with narrower integers than size_t, so the counts are
  // limited before Corners and SourceFaces take their 32-bit values.
  if (AArrays.VertexCount > uint64_t(INT32_MAX) || AArrays.FaceCount > uint64_t(UINT32_MAX)) {
    throw std::invalid_argument("more vertices or faces than a model can number");
  }
  ImportedMesh imported;
  imported.Positions.resize(AArrays.VertexCount);
  for (std::size_t i = 0; i < AArrays.VertexCount; ++i) {
    const double* p = AArrays.Vertices + 3 * i;
    imported.Positions[i] = {p[0], p[1], p[2]};
  }
  const std::size_t corners = AArrays.FaceCount * AArrays.CornersPerFace;
  imported.Corners.assign(AArrays.Faces, AArrays.Faces + corners);  // checked: 0 .. N-1
  imported.FaceSizes.assign(AArrays.FaceCount, uint32_t(AArrays.CornersPerFace));
  imported.Color = AArrays.Color.RgbOrder();
  if (AArrays.VertexColors != nullptr) {
    imported.VertexColors.resize(AArrays.VertexCount);
    for (std::size_t i = 0; i < AArrays.VertexCount; ++i) {
      const uint8_t* c = AArrays.VertexColors + 3 * i;
      imported.VertexColors[i] = Rgb{c[0], c[1], c[2]}.RgbOrder();
    }
  }

  Mesh mesh;
  std::string error;
  // Fills SourceFaces along with the model, because faces may be cut in two or left out and the
  // two numberings then drift apart.
  if (!BuildModelInPlace(imported, mesh.Model, mesh.SourceFaces, error)) {
    throw std::invalid_argument(error);
  }
  for (std::size_t f = 0; f < mesh.Model.Faces.size(); ++f) {
    TFace& face = mesh.Model.Faces[f];
    if (AArrays.FaceColors != nullptr) {
      // The colour is looked up by the caller's face number, not by f. If the caller's face 0 was
      // left out, model face 0 has SourceFaces[0] = 1 and takes bytes 3 to 5. The cast to size_t
      // keeps the product from wrapping at 32 bits.
      const THSL hsl = HslOf(AArrays.FaceColors + 3 * std::size_t(mesh.SourceFaces[f]));
      face.Hue = hsl.Hue;
      face.Lightness = hsl.Lightness;
      face.Saturation = hsl.Saturation;
    }
    face.Smooth = AArrays.Smooth;
  }
  return mesh;
}

// AChange applied to a copy, which replaces the mesh's model when sound.
template <class Change>
void Changed(Mesh& mesh, Change&& change) {
  // Work happens on the copy, so when change or RequireSound throws, the mesh still has its old
  // model and its Source.
  T3DModel model = mesh.Model;
  MessageCapture capture;
  change(model);
  RequireSound(model, capture);
  mesh.Model = std::move(model);
  mesh.Source.reset();  // the file's mesh no longer stands where the model does
}

void Translate(Mesh& AMesh, const TVector& AOffset) {
  if (!(std::isfinite(AOffset.X) && std::isfinite(AOffset.Y) && std::isfinite(AOffset.Z))) {
    throw std::invalid_argument("the offset is not finite");
  }
  Changed(AMesh, [&](T3DModel& model) { model.Translate(AOffset); });
}

void Rotate(Mesh& AMesh, uint8_t AAxis, double ARadians) {
  if (!std::isfinite(ARadians)) throw std::invalid_argument("the angle is not finite");
  Changed(AMesh, [&](T3DModel& model) { model.Rotate(AAxis, ARadians); });
}

std::vector<Mesh> LoadMeshes(const std::string& APath, double ARadius) {
  if (!(std::isfinite(ARadius) && ARadius > 0.0 && ARadius <= MaxCoordinate)) {
    throw std::invalid_argument("the radius must be positive and at most 1e150");
  }
  // The one loader every program uses, then the models built from its mesh.
  ModelList models;
  std::string error;
  MessageCapture capture;
  TTriangleMeshData data;
  MeshReadChoices choices;
  choices.Textures = false;  // the demo's models draw none
  // Reading reports failure by its return value and error, while the steps below may also throw;
  // both ways end in a LoadError.
  if (!ReadTriangleMeshFile(APath, choices, MachineLoadBudget(), data, error)) {
    throw LoadError(error);
  }
  std::string reason;
  bool built = false;
  std::shared_ptr<const TTriangleMesh> source;
  TMeshTransform placing;
  try {
    source = TTriangleMesh::Make(std::move(data));
    // The placing is worked out first, and && stops at a failure, so reason holds the text of the
    // step that failed. Both calls get the same radius, so placing matches the models.
    built = PlaceMesh(*source, ARadius, placing, reason) &&
            BuildModelsOfMesh(*source, ARadius, models, reason, ResolveThreads(0));
  } catch (const std::bad_alloc&) {
    reason = "not enough memory";
  } catch (const std::exception& failure) {
    reason = failure.what();
  }
  if (!built) throw LoadError("cannot load '" + APath + "': " + reason);
  if (!capture.Messages().empty()) throw LoadError(capture.Messages().front());
  std::vector<Mesh> meshes(models.size());
  for (std::size_t m = 0; m < models.size(); ++m) {
    meshes[m].Model = std::move(*models[m]);
    meshes[m].SourceFaces.resize(meshes[m].Model.Faces.size());
    std::iota(meshes[m].SourceFaces.begin(), meshes[m].SourceFaces.end(), 0u);
  }
  // Source stands for the whole file, so it is attached just when one model holds the whole file.
  // With two or more models each would otherwise claim the entire mesh.
  if (meshes.size() == 1) {
    meshes[0].Source = std::move(source);
    meshes[0].SourcePlacing = placing;
  }
  return meshes;
}

Mesh Lathe(const std::vector<double>& AHeights, const std::vector<double>& ARadii,
           const std::vector<Rgb>& AColors, int32_t ASegments) {
  // Builders take colours with red in the lowest byte (ColorOrder), unlike the importer above,
  // which takes RgbOrder.
  TColorArray colors;
  for (const Rgb& color : AColors) colors.push_back(color.ColorOrder());
  return Built([&](T3DModel& model) {
    BuildSolidOfRevolution(&model, AHeights, ARadii, colors, ASegments);
  });
}

Mesh Grid(const std::vector<std::vector<double>>& AHeights, Rgb AColor, double ARowSpacing,
          double AColumnSpacing, double AHeightScale) {
  return Built([&](T3DModel& model) {
    BuildSurface(&model, AHeights, AColor.ColorOrder(), ARowSpacing, AColumnSpacing, AHeightScale);
  });
}

Mesh Polyhedron(const std::string& AKind, double ASize, Rgb AColor) {
  // Resolved before Built starts, so an unknown name is reported by its own text and no model is
  // begun.
  const uint8_t kind = PlatonicOf(AKind);
  return Built(
      [&](T3DModel& model) { BuildPlatonicSolid(&model, kind, AColor.ColorOrder(), ASize, true); });
}

Mesh GeoSphere(double ARadius, int32_t ALevels, Rgb AColor, const std::string& ABase,
               bool ASmooth) {
  const uint8_t base = PlatonicOf(ABase);
  if (base == Cube || base == Dodecahedron) {
    throw std::invalid_argument(
        "a geodesic sphere starts from a tetrahedron, octahedron or "
        "icosahedron, not a " +
        ABase);
  }
  // The builder takes the level as one byte, and the cast below would turn 256 into 0 without this
  // check.
  if (ALevels < 0 || ALevels > 255) throw std::invalid_argument("levels must be 0 to 255");
  return Built([&](T3DModel& model) {
    BuildGeoSphere(&model, base, uint8_t(ALevels), ARadius, AColor.ColorOrder(), ASmooth, true);
  });
}

}  // namespace world3d::python
