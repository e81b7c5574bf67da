// Render: frustum and facing culls, per-vertex light and projection,
// painter's ordering and the dispatch of every face to its drawing routine,
// all on the calling thread while the frame pipeline plans; then the plan
// drawn (frame_pipeline.h has the map of the whole call). Also the depth
// sort and the perspective projection. It does not draw a pixel itself.
#include <cmath>
#include <utility>

#include <algorithm>

#include "render/frame_pipeline.h"
#include "render/round_half_even.h"
#include "render/visible_sort.h"
#include "render/world_items.h"
#include "world3d/message.h"
#include "world3d/world.h"

namespace world3d {
namespace {

using world_items::FaceAt;
using world_items::ModelAt;
using world_items::VertexAt;

// A face of a model that crosses the frustum survives when, for every plane,
// at least one of its corners lies inside; a face without corners does not.
bool FaceInsideFrustum(const TCamera& camera, T3DModel& model, const TFace& face) {
  for (uint8_t plane = 0; plane < 6; ++plane) {
    bool anyInside = false;
    for (int32_t index : face.Vertices) {
      if (camera.InsidePlane(plane, VertexAt(model, index).Position)) {
        anyInside = true;
        break;
      }
    }
    if (!anyInside) return false;
  }
  return true;
}

TVisibleIndexArray VisibleFaces(T3DWorld& world) {
  TVisibleIndexArray visible;
  // The unit direction to the face centre. When it cannot be formed (the
  // eye exactly at a centre), UnitVector reports it and leaves `toward` as
  // the face tested before left it: zero only for the first face of a frame.
  TVector toward = ZeroVector;
  for (int32_t j = 0; j < int32_t(world.Models.size()); ++j) {
    T3DModel& model = ModelAt(world, j);
    const TSphereVisibility sphere = world.Camera.SphereVisibility(model.BoundingSphere);
    if (sphere == SphereOutside) continue;
    for (int32_t k = 0; k < int32_t(model.Faces.size()); ++k) {
      const TFace& face = model.Faces[k];
      const TVector toFace = SubVectors(face.Center, world.Camera.Position);
      // Seen exactly edge-on (product 0) the face stays in.
      if (world.BackfaceCulling) {
        UnitVector(toFace, toward);
        if (DotProduct(face.Normal, toward) > 0.0) continue;
      }
      if (sphere == SphereCrossing && !FaceInsideFrustum(world.Camera, model, face)) continue;
      visible.push_back({j, k, DotProduct(toFace, toFace)});
    }
  }
  return visible;
}

// min(255, Round(Diffuse * f) + Ambient) for f >= 0, else Ambient (also for a
// NaN). Diffuse * f is exact in long double (8-bit times 53-bit significand)
// and Round goes to even. A rounded product of 255 or more saturates before
// any conversion, so an infinite or huge f never reaches an integer type.
uint8_t VertexIntensity(double f, uint8_t diffuse, uint8_t ambient) {
  if (!(f >= 0.0)) return ambient;
  const long double lit = RoundHalfEven(static_cast<long double>(diffuse) * f);
  if (std::isnan(lit)) return ambient;  // Diffuse 0 times an infinite f adds no light
  if (lit >= 255.0L) return 255;
  const int64_t level = int64_t(lit) + ambient;
  return uint8_t(level < 255 ? level : 255);
}

// Lights (unless Phong), moves into camera space and projects one vertex.
// A vertex lying exactly at the light has no light direction: UnitVector
// reports it and the zero vector it yields makes f = 0, so the vertex gets
// Ambient.
void PrepareVertex(T3DWorld& world, TVertex& vertex) {
  vertex.Done = true;
  if (!world.Phong) {
    const TVector toLight = UnitVector(SubVectors(world.LightPos, vertex.Position));
    vertex.Intensity = VertexIntensity(DotProduct(vertex.Normal, toLight), world.Diffuse,
                                       world.Ambient);
  }
  vertex.ViewPos = SubVectors(vertex.Position, world.Camera.Position);
  world.Camera.ToCameraSpace(vertex.ViewPos);
  TScreenPoint screen{vertex.ScreenX, vertex.ScreenY};  // kept when projection fails
  world.PerspectiveProject(vertex.ViewPos, screen);
  vertex.ScreenX = screen.X;
  vertex.ScreenY = screen.Y;
}

}  // namespace

void T3DWorld::Render() {
  // Whether the frame got to its end, where a supersampled frame is reduced:
  // not when Render fails before the last face, nor when no face is listed.
  bool reachedEnd = false;
  const bool depthTested = Order == DepthOrder && !Wireframe;
  pipeline_->Plan(depthTested, KeepSurface, [&] {
    Guarded("Exception in World Render Method", [&] {
      Camera.UpdateFrustum();
      if (Wireframe) {
        RenderWireframe();
        reachedEnd = true;
        return;
      }

      TVisibleIndexArray visible = VisibleFaces(*this);
      if (visible.empty()) return;  // nothing drawn, nothing reduced

      for (const auto& model : Models) {
        for (TVertex& vertex : model->Vertices) vertex.Done = false;
      }
      // First listed face first, so each shared vertex is done once, by the
      // first face that names it.
      for (const TVisibleIndex& entry : visible) {
        T3DModel& model = *Models[entry.ModelIndex];
        for (int32_t index : model.Faces[entry.ItemIndex].Vertices) {
          TVertex& vertex = VertexAt(model, index);
          if (!vertex.Done) PrepareVertex(*this, vertex);
        }
      }

      visible_sort::SortByDepth(visible);
      auto draw = [&](const TVisibleIndex& entry) {
        const TFace& face = Models[entry.ModelIndex]->Faces[entry.ItemIndex];
        if (!face.Smooth) {
          FlatFace(entry.ModelIndex, entry.ItemIndex);
        } else if (Phong) {
          PhongFace(entry.ModelIndex, entry.ItemIndex);
        } else {
          GouraudFace(entry.ModelIndex, entry.ItemIndex);
        }
      };
      // Painter's ordering draws far to near; the depth test near to far, so
      // that what is hidden is rejected before it is shaded.
      if (depthTested) {
        for (const TVisibleIndex& entry : visible) draw(entry);
      } else {
        for (auto entry = visible.rbegin(); entry != visible.rend(); ++entry) draw(*entry);
      }
      reachedEnd = true;
    });
  });
  // Only running out of memory (for a band, or the surface readout) can fail
  // here.
  Guarded("Exception in World Render Method", [&] { pipeline_->DrawPlanned(reachedEnd); });
}

// Hoare's quicksort on the middle element's depth, exactly in this form:
// the order it leaves equal depths in is part of the drawing order.
void T3DWorld::SortVisible(TVisibleIndexArray& AList, int32_t ALeft, int32_t ARight) {
  if (ALeft >= ARight) return;  // one element or none: the loop below would only swap it with itself
  if (ALeft < 0 || std::size_t(ARight) >= AList.size()) {
    throw GuardFault("sort range outside the visible list");
  }
  int32_t i = ALeft;
  int32_t j = ARight;
  const double pivot = AList[(int64_t(ALeft) + ARight) >> 1].Depth;
  do {
    while (AList[i].Depth < pivot) ++i;
    while (AList[j].Depth > pivot) --j;
    if (i <= j) {
      std::swap(AList[i], AList[j]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (ALeft < j) SortVisible(AList, ALeft, j);
  if (i < ARight) SortVisible(AList, i, ARight);
}

// t = FocalLength / Z in long double, rounded to double; each coordinate is
// t * X + Center in long double, rounded once to float.
void T3DWorld::PerspectiveProject(const TVector& APos, TScreenPoint& screen) {
  Guarded("Exception in World PerspectiveProject method", [&] {
    if (APos.Z == 0.0) throw GuardFault("projection of a point on the camera plane");
    const long double t =
        static_cast<double>(static_cast<long double>(Camera.FocalLength) / APos.Z);
    screen.X = static_cast<float>(t * APos.X + Camera.CenterX);
    screen.Y = static_cast<float>(t * APos.Y + Camera.CenterY);
  });
}

}  // namespace world3d
