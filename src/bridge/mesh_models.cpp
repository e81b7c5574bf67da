// Imported meshes checked and turned into models. Centre and scale are
// formed in long double; each placed coordinate is rounded to double once.
#include "bridge/mesh_models.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <system_error>
#include <utility>

#include "parallel/chunked_run.h"
#include "exact/geometry/pooled_derivations.h"
#include "bridge/place_key.h"
#include "engine/load_checks/polygon_split.h"
#include "bridge/pooled_joining.h"
#include "world3d/color.h"
#include "world3d/message.h"

namespace world3d {

namespace {

std::string MeshName(size_t mesh) { return "mesh " + std::to_string(mesh); }

// The lists agree, every corner names a vertex of the mesh and every
// coordinate is finite.
bool CheckMesh(const ImportedMesh& mesh, size_t index, std::string& error) {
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
    const PlacedPoint& p = mesh.Positions[i];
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

struct Placing {
  long double CenterX = 0, CenterY = 0, CenterZ = 0;
  long double Scale = 1;
};

// The middle of the bounding box of every corner of every face of three or
// more corners, and the factor that brings the farthest of them to ARadius.
// False when there is no such corner or all of them coincide.
bool FindPlacing(const ImportedMeshes& meshes, double radius, Placing& placing,
                 std::string& error) {
  bool any = false;
  long double low[3] = {0, 0, 0};
  long double high[3] = {0, 0, 0};
  const auto forEachFaceCorner = [&](auto&& visit) {
    for (const ImportedMesh& mesh : meshes) {
      size_t start = 0;
      for (uint32_t size : mesh.FaceSizes) {
        if (size >= 3) {
          for (size_t k = start; k < start + size; ++k) visit(mesh.Positions[mesh.Corners[k]]);
        }
        start += size;
      }
    }
  };
  forEachFaceCorner([&](const PlacedPoint& p) {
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
  forEachFaceCorner([&](const PlacedPoint& p) {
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

TVector Place(const Placing& placing, const PlacedPoint& p) {
  return MakeVector(double((p.X - placing.CenterX) * placing.Scale),
                    double((p.Y - placing.CenterY) * placing.Scale),
                    double((p.Z - placing.CenterZ) * placing.Scale));
}

// Cuts the faces of one checked mesh into the model's faces: a triangle
// stays, a polygon of four or more corners goes through the polygon
// splitter (polygon_split.h), and a piece without a normal is left out.
// Each piece goes to `emit(corners, hsl, sourceFace)` in the mesh's face
// order, its corners as mesh vertex numbers, `sourceFace` the number of the
// mesh face it comes from. One cutter per thread: the splitter keeps its
// working lists from one polygon to the next.
class FaceCutter {
 public:
  FaceCutter(const ImportedMesh& mesh, const std::vector<TVector>& placed)
      : mesh_(mesh), placed_(placed) {
    RGBToHSL(mesh.Color, meshHsl_);
  }

  // The faces `first` .. `last` - 1, whose corners start at `start`.
  template <class Emit>
  void Cut(size_t first, size_t last, size_t start, Emit&& emit) {
    for (size_t f = first; f < last; ++f) {
      const uint32_t size = mesh_.FaceSizes[f];
      const uint32_t* c = mesh_.Corners.data() + start;
      start += size;
      if (size == 3) {
        AddFace({c, 3}, uint32_t(f), emit);
      } else if (size >= 4) {
        // The polygon's own corners, numbered 0 .. size - 1 for the
        // splitter, and its pieces numbered back.
        corners_.resize(size);
        local_.resize(size);
        for (uint32_t k = 0; k < size; ++k) {
          corners_[k] = At(c[k]);
          local_[k] = k;
        }
        splitter_.Split(corners_, local_);
        const uint32_t* piece = splitter_.Faces().data();
        for (uint32_t pieceSize : splitter_.FaceSizes()) {
          pieceCorners_.resize(pieceSize);
          for (uint32_t k = 0; k < pieceSize; ++k) pieceCorners_[k] = c[piece[k]];
          AddFace(pieceCorners_, uint32_t(f), emit);
          piece += pieceSize;
        }
      }
    }
  }

 private:
  // A model corner as the polygon rule takes it: the same doubles.
  PlacedPoint At(uint32_t corner) const {
    const TVector& p = placed_[corner];
    return {p.X, p.Y, p.Z};
  }

  template <class Emit>
  void AddFace(std::span<const uint32_t> corners, uint32_t sourceFace, Emit& emit) const {
    const uint32_t* c = corners.data();
    if (!HasNormal(At(c[0]), At(c[1]), At(c[2]))) return;
    THSL hsl = meshHsl_;
    if (!mesh_.VertexColors.empty()) {
      // The mean of the corners' colours, each channel rounded to a byte.
      long double red = 0, green = 0, blue = 0;
      for (uint32_t corner : corners) {
        const int32_t rgb = mesh_.VertexColors[corner];
        red += (rgb >> 16) & 0xFF;
        green += (rgb >> 8) & 0xFF;
        blue += rgb & 0xFF;
      }
      const long double n = corners.size();
      RGBToHSL(int32_t(std::nearbyint(red / n)) << 16 | int32_t(std::nearbyint(green / n)) << 8 |
                   int32_t(std::nearbyint(blue / n)),
               hsl);
    }
    emit(corners, hsl, sourceFace);
  }

  const ImportedMesh& mesh_;
  const std::vector<TVector>& placed_;
  THSL meshHsl_;
  PolygonSplitter splitter_;
  std::vector<PlacedPoint> corners_;    // the polygon being cut
  std::vector<uint32_t> local_;         // 0 .. its size - 1
  std::vector<uint32_t> pieceCorners_;  // a piece's corners as the mesh's
};

TFace MakeFace(THSL hsl) {
  TFace face;
  face.Hue = hsl.Hue;
  face.Lightness = hsl.Lightness;
  face.Saturation = hsl.Saturation;
  face.Smooth = true;
  return face;
}

std::vector<TVector> PlacedPositions(const ImportedMesh& mesh, const Placing& placing) {
  std::vector<TVector> placed(mesh.Positions.size());
  for (size_t i = 0; i < placed.size(); ++i) placed[i] = Place(placing, mesh.Positions[i]);
  return placed;
}

// Builds one model from one checked mesh on the calling thread: the
// reference for the pooled build.
class ModelBuilder {
 public:
  ModelBuilder(const ImportedMesh& mesh, const Placing& placing, T3DModel& model)
      : mesh_(mesh), model_(model), placed_(PlacedPositions(mesh, placing)),
        newIndex_(mesh.Positions.size(), -1), slots_(PlaceTableSlots(mesh.Positions.size()), -1) {
    model_.Faces.reserve(mesh.FaceSizes.size());
    model_.Vertices.reserve(mesh.Positions.size());
    keys_.reserve(mesh.Positions.size());
  }

  void AddFaces() {
    FaceCutter(mesh_, placed_)
        .Cut(0, mesh_.FaceSizes.size(), 0,
             [&](std::span<const uint32_t> corners, THSL hsl, uint32_t sourceFace) {
               TFace face = MakeFace(hsl);
               face.Vertices.reserve(corners.size());
               for (uint32_t corner : corners) face.Vertices.push_back(ModelIndex(corner));
               model_.Faces.push_back(std::move(face));
               sourceFaces_.push_back(sourceFace);
             });
  }

  // For each face of the model, the mesh face it comes from.
  std::vector<uint32_t> TakeSourceFaces() { return std::move(sourceFaces_); }

 private:
  // The model's number for a mesh vertex, given on first use. Vertices at
  // the same place with the same colour share one number, so faces that
  // meet there share its normal: formats such as STL repeat every corner.
  int32_t ModelIndex(uint32_t corner) {
    if (newIndex_[corner] < 0) {
      const PlaceKey key = PlaceKeyOf(mesh_, placed_, corner);
      const size_t mask = slots_.size() - 1;
      size_t slot = PlaceHash(key) & mask;
      while (slots_[slot] >= 0 && !(keys_[size_t(slots_[slot])] == key)) slot = (slot + 1) & mask;
      if (slots_[slot] < 0) {
        slots_[slot] = int32_t(model_.Vertices.size());
        keys_.push_back(key);
        TVertex vertex;
        vertex.Position = placed_[corner];
        model_.Vertices.push_back(vertex);
      }
      newIndex_[corner] = slots_[slot];
    }
    return newIndex_[corner];
  }

  const ImportedMesh& mesh_;
  T3DModel& model_;
  std::vector<TVector> placed_;
  std::vector<int32_t> newIndex_;
  std::vector<int32_t> slots_;         // model vertex numbers by hashed place, -1 empty
  std::vector<PlaceKey> keys_;         // the place of each model vertex
  std::vector<uint32_t> sourceFaces_;  // the mesh face of each model face
};

// Every derived record, in the order the builders form them (the edge list
// only when asked).
void DeriveRecords(T3DModel& model, bool edges) {
  model.FaceNormal();
  model.ComputeVertexNormals();
  if (edges) model.AssignEdges();
  model.ComputeFaceCenters();
  model.ComputeBoundingSphere();
}

// The faces cut from a run of the mesh's faces: corners piece after piece.
struct Pieces {
  std::vector<uint32_t> Corners;
  std::vector<uint32_t> Sizes;  // 3 or more: a convex polygon is kept whole
  std::vector<THSL> Colors;
};

constexpr size_t kFacesPerChunk = 16384;

// The same model as ModelBuilder builds, on every thread of the pool:
// positions placed, faces cut and faces filled per chunk, corners joined
// by pooled_joining.h.
void BuildOnPool(const ImportedMesh& mesh, const Placing& placing, T3DModel& model,
                 WorkerPool& pool) {
  std::vector<TVector> placed(mesh.Positions.size());
  RunInChunks(pool, placed.size(), kFacesPerChunk, [&](size_t begin, size_t end, size_t) {
    for (size_t i = begin; i < end; ++i) placed[i] = Place(placing, mesh.Positions[i]);
  });

  const size_t faces = mesh.FaceSizes.size();
  const size_t chunks = ChunksOf(faces, kFacesPerChunk);
  std::vector<size_t> firstCorner(chunks + 1, 0);
  RunInChunks(pool, faces, kFacesPerChunk, [&](size_t begin, size_t end, size_t chunk) {
    size_t corners = 0;
    for (size_t f = begin; f < end; ++f) corners += mesh.FaceSizes[f];
    firstCorner[chunk + 1] = corners;
  });
  for (size_t c = 0; c < chunks; ++c) firstCorner[c + 1] += firstCorner[c];
  std::vector<Pieces> pieces(chunks);
  RunInChunks(pool, faces, kFacesPerChunk, [&](size_t begin, size_t end, size_t chunk) {
    Pieces& out = pieces[chunk];
    FaceCutter(mesh, placed)
        .Cut(begin, end, firstCorner[chunk],
             [&](std::span<const uint32_t> corners, THSL hsl, uint32_t) {
               out.Corners.insert(out.Corners.end(), corners.begin(), corners.end());
               out.Sizes.push_back(uint32_t(corners.size()));
               out.Colors.push_back(hsl);
             });
  });

  // Each chunk's first piece and first corner among all pieces.
  std::vector<size_t> firstPiece(chunks + 1, 0);
  std::vector<size_t> firstPieceCorner(chunks + 1, 0);
  for (size_t c = 0; c < chunks; ++c) {
    firstPiece[c + 1] = firstPiece[c] + pieces[c].Sizes.size();
    firstPieceCorner[c + 1] = firstPieceCorner[c] + pieces[c].Corners.size();
  }
  std::vector<uint32_t> corners(firstPieceCorner[chunks]);
  for (size_t c = 0; c < chunks; ++c) {
    std::copy(pieces[c].Corners.begin(), pieces[c].Corners.end(),
              corners.begin() + std::ptrdiff_t(firstPieceCorner[c]));
  }
  const JoinedCorners joined = JoinCorners(mesh, placed, corners, pool);

  model.Vertices.resize(joined.Source.size());
  RunInChunks(pool, model.Vertices.size(), kFacesPerChunk, [&](size_t begin, size_t end, size_t) {
    for (size_t v = begin; v < end; ++v) model.Vertices[v].Position = placed[joined.Source[v]];
  });
  model.Faces.resize(firstPiece[chunks]);
  RunInChunks(pool, faces, kFacesPerChunk, [&](size_t, size_t, size_t chunk) {
    const Pieces& in = pieces[chunk];
    const int32_t* number = joined.ModelVertex.data() + firstPieceCorner[chunk];
    for (size_t k = 0; k < in.Sizes.size(); ++k) {
      TFace& face = model.Faces[firstPiece[chunk] + k];
      face = MakeFace(in.Colors[k]);
      face.Vertices.assign(number, number + in.Sizes[k]);
      number += in.Sizes[k];
    }
  });
}

}  // namespace

bool BuildModels(const ImportedMeshes& AMeshes, double ARadius, ModelList& AModels,
                 std::string& AError, int32_t AThreads, bool AEdges) {
  // One thread builds as the reference does; more share every pass.
  // Without the threads (none can be started) the calling thread builds.
  std::unique_ptr<WorkerPool> pool;
  try {
    if (AThreads > 1) pool = std::make_unique<WorkerPool>(AThreads);
  } catch (const std::system_error&) {
  }
  return BuildModels(AMeshes, ARadius, AModels, AError, pool.get(), AEdges);
}

bool BuildModels(const ImportedMeshes& AMeshes, double ARadius, ModelList& AModels,
                 std::string& AError, WorkerPool* APool, bool AEdges) {
  AModels.clear();
  for (size_t i = 0; i < AMeshes.size(); ++i) {
    if (!CheckMesh(AMeshes[i], i, AError)) return false;
  }
  Placing placing;
  if (!FindPlacing(AMeshes, ARadius, placing, AError)) return false;
  WorkerPool* pool = APool && APool->Threads() > 1 ? APool : nullptr;
  for (const ImportedMesh& mesh : AMeshes) {
    auto model = std::make_unique<T3DModel>();
    if (pool && mesh.Corners.size() < size_t(UINT32_MAX) / 3) {  // cuts add corners
      BuildOnPool(mesh, placing, *model, *pool);
    } else {
      ModelBuilder(mesh, placing, *model).AddFaces();
    }
    if (model->Faces.empty()) continue;
    model->Color = mesh.Color;
    if (pool) {
      pooled::FaceNormals(*model, *pool);
      pooled::VertexNormals(*model, *pool);
      if (AEdges) pooled::Edges(*model, *pool);
      pooled::FaceCenters(*model, *pool);
      pooled::BoundingSphere(*model, *pool);
    } else {
      DeriveRecords(*model, AEdges);
    }
    AModels.push_back(std::move(model));
  }
  if (AModels.empty()) {
    AError = "every face of the file has zero area";
    return false;
  }
  return true;
}

bool BuildModelInPlace(const ImportedMesh& AMesh, T3DModel& AModel,
                       std::vector<uint32_t>& ASourceFaces, std::string& AError) {
  if (!CheckMesh(AMesh, 0, AError)) return false;
  T3DModel model;
  ModelBuilder builder(AMesh, Placing{}, model);  // centre 0, scale 1: every place exact
  builder.AddFaces();
  if (model.Faces.empty()) {
    AError = "every face has zero area";
    return false;
  }
  model.Color = AMesh.Color;
  DeriveRecords(model, true);
  AModel = std::move(model);
  ASourceFaces = builder.TakeSourceFaces();
  return true;
}

}  // namespace world3d
