// Imported meshes checked and turned into models. Centre and scale are
// formed in long double; each placed coordinate is rounded to double once.
#include "io/mesh_models.h"

#include <bit>
#include <cmath>
#include <span>
#include <utility>

#include "io/polygon_split.h"
#include "world3d/color.h"
#include "world3d/message.h"

namespace world3d {

namespace {

std::string MeshName(size_t mesh) { return "mesh " + std::to_string(mesh); }

// The lists agree, every corner names a vertex of the mesh and every
// coordinate is finite.
bool CheckMesh(const TImportedMesh& mesh, size_t index, std::string& error) {
  uint64_t corners = 0;
  for (uint32_t size : mesh.FaceSizes) corners += size;  // at most 2^32 faces of 2^32 corners
  if (corners != mesh.Corners.size()) {
    error = MeshName(index) + ": the face sizes do not add up to its corner list";
    return false;
  }
  if (!mesh.VertexColors.empty() && mesh.VertexColors.size() != mesh.Positions.size()) {
    error = MeshName(index) + ": the vertex colours do not match its vertices";
    return false;
  }
  for (size_t i = 0; i < mesh.Positions.size(); ++i) {
    const TVector& p = mesh.Positions[i];
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) {
      error = MeshName(index) + ": vertex " + std::to_string(i) +
              " has a coordinate that is not finite";
      return false;
    }
  }
  if (mesh.Positions.size() > size_t(INT32_MAX)) {
    error = MeshName(index) + ": more vertices than a model can number";
    return false;
  }
  size_t start = 0;
  for (size_t face = 0; face < mesh.FaceSizes.size(); ++face) {
    for (size_t k = start; k < start + mesh.FaceSizes[face]; ++k) {
      if (mesh.Corners[k] >= mesh.Positions.size()) {
        error = MeshName(index) + ": face " + std::to_string(face) + " names vertex " +
                std::to_string(mesh.Corners[k]) + " but the mesh has " +
                std::to_string(mesh.Positions.size()) + " vertices";
        return false;
      }
    }
    start += mesh.FaceSizes[face];
  }
  return true;
}

struct TPlacing {
  long double CenterX = 0, CenterY = 0, CenterZ = 0;
  long double Scale = 1;
};

// The middle of the bounding box of every corner of every face of three or
// more corners, and the factor that brings the farthest of them to ARadius.
// False when there is no such corner or all of them coincide.
bool FindPlacing(const TImportedMeshes& meshes, double radius, TPlacing& placing,
                 std::string& error) {
  bool any = false;
  long double low[3] = {0, 0, 0};
  long double high[3] = {0, 0, 0};
  const auto forEachFaceCorner = [&](auto&& visit) {
    for (const TImportedMesh& mesh : meshes) {
      size_t start = 0;
      for (uint32_t size : mesh.FaceSizes) {
        if (size >= 3) {
          for (size_t k = start; k < start + size; ++k) visit(mesh.Positions[mesh.Corners[k]]);
        }
        start += size;
      }
    }
  };
  forEachFaceCorner([&](const TVector& p) {
    const long double q[3] = {p.X, p.Y, p.Z};
    for (int axis = 0; axis < 3; ++axis) {
      if (!any || q[axis] < low[axis]) low[axis] = q[axis];
      if (!any || q[axis] > high[axis]) high[axis] = q[axis];
    }
    any = true;
  });
  if (!any) {
    error = "the file holds no faces";
    return false;
  }
  placing.CenterX = (low[0] + high[0]) / 2;
  placing.CenterY = (low[1] + high[1]) / 2;
  placing.CenterZ = (low[2] + high[2]) / 2;
  long double farthest = 0;  // squared; long double holds any double's square
  forEachFaceCorner([&](const TVector& p) {
    const long double dx = p.X - placing.CenterX;
    const long double dy = p.Y - placing.CenterY;
    const long double dz = p.Z - placing.CenterZ;
    const long double q = dx * dx + dy * dy + dz * dz;
    if (q > farthest) farthest = q;
  });
  if (farthest == 0) {
    error = "every face of the file has zero area";
    return false;
  }
  placing.Scale = radius / std::sqrt(farthest);
  return true;
}

TVector Place(const TPlacing& placing, const TVector& p) {
  return MakeVector(double((p.X - placing.CenterX) * placing.Scale),
                    double((p.Y - placing.CenterY) * placing.Scale),
                    double((p.Z - placing.CenterZ) * placing.Scale));
}

// Builds one model from one checked mesh.
class TModelBuilder {
 public:
  TModelBuilder(const TImportedMesh& mesh, const TPlacing& placing, T3DModel& model)
      : mesh_(mesh), model_(model), placed_(mesh.Positions.size()),
        newIndex_(mesh.Positions.size(), -1) {
    for (size_t i = 0; i < placed_.size(); ++i) placed_[i] = Place(placing, mesh.Positions[i]);
    RGBToHSL(mesh.Color, meshHsl_);
    model_.Faces.reserve(mesh.FaceSizes.size());
    model_.Vertices.reserve(mesh.Positions.size());
    // Open addressing, at most half full: a probe ends at an empty slot.
    size_t slots = 16;
    while (slots < 2 * mesh.Positions.size()) slots *= 2;
    slots_.assign(slots, -1);
    keys_.reserve(mesh.Positions.size());
  }

  void AddFaces() {
    size_t start = 0;
    for (size_t face = 0; face < mesh_.FaceSizes.size(); ++face) {
      const uint32_t size = mesh_.FaceSizes[face];
      sourceFace_ = uint32_t(face);
      const uint32_t* c = mesh_.Corners.data() + start;
      start += size;
      if (size == 3) {
        AddFace({c, 3});
      } else if (size >= 4) {
        splitter_.Split(placed_, {c, size});
        const uint32_t* piece = splitter_.Faces().data();
        for (uint32_t pieceSize : splitter_.FaceSizes()) {
          AddFace({piece, pieceSize});
          piece += pieceSize;
        }
      }
    }
  }

  // For each face of the model, the mesh face it comes from.
  std::vector<uint32_t> TakeSourceFaces() { return std::move(sourceFaces_); }

 private:
  const TVector& At(uint32_t corner) const { return placed_[corner]; }

  void AddFace(std::span<const uint32_t> corners) {
    const uint32_t* c = corners.data();
    if (!HasNormal(At(c[0]), At(c[1]), At(c[2]))) return;
    TFace face;
    face.Vertices.reserve(corners.size());
    long double red = 0, green = 0, blue = 0;
    for (uint32_t corner : corners) {
      face.Vertices.push_back(ModelIndex(corner));
      if (!mesh_.VertexColors.empty()) {
        const int32_t rgb = mesh_.VertexColors[corner];
        red += (rgb >> 16) & 0xFF;
        green += (rgb >> 8) & 0xFF;
        blue += rgb & 0xFF;
      }
    }
    THSL hsl = meshHsl_;
    if (!mesh_.VertexColors.empty()) {
      // The mean of the corners' colours, each channel rounded to a byte.
      const long double n = corners.size();
      RGBToHSL(int32_t(std::nearbyint(red / n)) << 16 | int32_t(std::nearbyint(green / n)) << 8 |
                   int32_t(std::nearbyint(blue / n)),
               hsl);
    }
    face.Hue = hsl.Hue;
    face.Lightness = hsl.Lightness;
    face.Saturation = hsl.Saturation;
    face.Smooth = true;
    model_.Faces.push_back(std::move(face));
    sourceFaces_.push_back(sourceFace_);
  }

  // The model's number for a mesh vertex, given on first use. Vertices at
  // the same place with the same colour share one number, so faces that
  // meet there share its normal: formats such as STL repeat every corner.
  int32_t ModelIndex(uint32_t corner) {
    if (newIndex_[corner] < 0) {
      const TVector& p = placed_[corner];
      const int32_t color = mesh_.VertexColors.empty() ? 0 : mesh_.VertexColors[corner];
      const TPlaceKey key{Bits(p.X), Bits(p.Y), Bits(p.Z), color};
      const size_t mask = slots_.size() - 1;
      size_t slot = TPlaceHash{}(key) & mask;
      while (slots_[slot] >= 0 && !(keys_[size_t(slots_[slot])] == key)) slot = (slot + 1) & mask;
      if (slots_[slot] < 0) {
        slots_[slot] = int32_t(model_.Vertices.size());
        keys_.push_back(key);
        TVertex vertex;
        vertex.Position = p;
        model_.Vertices.push_back(vertex);
      }
      newIndex_[corner] = slots_[slot];
    }
    return newIndex_[corner];
  }

  // A place and colour as exact bits; -0 and +0 are one place.
  struct TPlaceKey {
    uint64_t X, Y, Z;
    int32_t Color;
    bool operator==(const TPlaceKey&) const = default;
  };
  struct TPlaceHash {
    size_t operator()(const TPlaceKey& k) const {
      // Mixed with odd constants so that coordinates differing only in low
      // bits still spread over the table, whose slot is the low bits.
      uint64_t h = k.X * 0x9E3779B97F4A7C15u;
      h = (h ^ (h >> 29) ^ k.Y) * 0xBF58476D1CE4E5B9u;
      h = (h ^ (h >> 32) ^ k.Z) * 0x94D049BB133111EBu;
      return size_t(h ^ (h >> 31) ^ uint32_t(k.Color));
    }
  };
  static uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value + 0.0); }

  const TImportedMesh& mesh_;
  T3DModel& model_;
  std::vector<TVector> placed_;
  std::vector<int32_t> newIndex_;
  THSL meshHsl_;
  TPolygonSplitter splitter_;
  std::vector<int32_t> slots_;   // model vertex numbers by hashed place, -1 empty
  std::vector<TPlaceKey> keys_;  // the place of each model vertex
  uint32_t sourceFace_ = 0;            // the mesh face being added
  std::vector<uint32_t> sourceFaces_;  // the mesh face of each model face
};

// Every derived record, in the order the builders form them.
void DeriveRecords(T3DModel& model) {
  model.FaceNormal();
  model.ComputeVertexNormals();
  model.AssignEdges();
  model.ComputeFaceCenters();
  model.ComputeBoundingSphere();
}

}  // namespace

bool BuildModels(const TImportedMeshes& AMeshes, double ARadius, TModelList& AModels,
                 std::string& AError) {
  AModels.clear();
  for (size_t i = 0; i < AMeshes.size(); ++i) {
    if (!CheckMesh(AMeshes[i], i, AError)) return false;
  }
  TPlacing placing;
  if (!FindPlacing(AMeshes, ARadius, placing, AError)) return false;
  for (const TImportedMesh& mesh : AMeshes) {
    auto model = std::make_unique<T3DModel>();
    TModelBuilder(mesh, placing, *model).AddFaces();
    if (model->Faces.empty()) continue;
    model->Color = mesh.Color;
    DeriveRecords(*model);
    AModels.push_back(std::move(model));
  }
  if (AModels.empty()) {
    AError = "every face of the file has zero area";
    return false;
  }
  return true;
}

bool BuildModelInPlace(const TImportedMesh& AMesh, T3DModel& AModel,
                       std::vector<uint32_t>& ASourceFaces, std::string& AError) {
  if (!CheckMesh(AMesh, 0, AError)) return false;
  T3DModel model;
  TModelBuilder builder(AMesh, TPlacing{}, model);  // centre 0, scale 1: every place exact
  builder.AddFaces();
  if (model.Faces.empty()) {
    AError = "every face has zero area";
    return false;
  }
  model.Color = AMesh.Color;
  DeriveRecords(model);
  AModel = std::move(model);
  ASourceFaces = builder.TakeSourceFaces();
  return true;
}

}  // namespace world3d
