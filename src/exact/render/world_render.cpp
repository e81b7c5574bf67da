// Render: in depth order, the models handed to the mesh renderer
// (depth_order_drawer.h); else frustum and facing culls (visible_faces.h),
// per-vertex light and projection (vertex_pass.h), the faces far to near
// and the dispatch of every face to its drawing routine while the frame
// pipeline plans, on the world's threads in chunks or on the calling thread
// alone; then the plan drawn (frame_pipeline.h has the map of the whole
// call). Also the depth sort and the perspective projection. It does not
// draw a pixel itself.
#include <cstddef>
#include <utility>

#include "exact/render/face_chunks.h"
#include "exact/render/face_drawers.h"
#include "exact/render/frame_pipeline.h"
#include "exact/render/frame_settings.h"
#include "exact/render/vertex_pass.h"
#include "exact/render/visible_faces.h"
#include "exact/render/visible_sort.h"
#include "exact/render/depth_order_drawer.h"
#include "world3d/message.h"
#include "world3d/world.h"

namespace world3d {
namespace {

// One face's set-up by its kind: lit and cut into the items it submits.
void SetUpFace(T3DWorld& world, FramePipeline& pipeline, const FrameSettings& frame,
               const TVisibleIndex& entry) {
  const TFace& face = world.Models[entry.ModelIndex]->Faces[entry.ItemIndex];
  if (!face.Smooth) {
    DrawFlatFace(world, pipeline, frame, entry.ModelIndex, entry.ItemIndex);
  } else if (world.Phong) {
    DrawPhongFace(world, pipeline, frame, entry.ModelIndex, entry.ItemIndex);
  } else {
    DrawGouraudFace(world, pipeline, frame, entry.ModelIndex, entry.ItemIndex);
  }
}

}  // namespace

void T3DWorld::Render() {
  if (Order == DepthOrder && !Wireframe) {
    // A failure leaves the frame as it was.
    Guarded("Exception in World Render Method", [&] {
      if (!depthOrder_) depthOrder_ = MakeDepthOrderDrawer();
      depthOrder_->Draw(*this);
    });
    return;
  }
  if (depthOrder_) depthOrder_->ClearSurface();
  // Whether the frame got to its end, where a supersampled frame is reduced:
  // not when Render fails before the last face, nor when no face is listed.
  bool reachedEnd = false;
  pipeline_->Plan([&] {
    // Read once for the whole frame, on the calling thread; every face
    // drawer, on whichever thread, gets the same.
    const FrameSettings frame = pipeline_->Settings();
    Guarded("Exception in World Render Method", [&] {
      Camera.UpdateFrustum();
      if (Wireframe) {
        RenderWireframe();
        reachedEnd = true;
        return;
      }

      // On one thread, or for a small scene, the serial forms; else the
      // same work in chunks, with the same results and messages.
      std::size_t faces = 0;
      for (const auto& model : Models) faces += model ? model->Faces.size() : 0;
      WorkerPool* pool = face_chunks::Pooled(*this, faces) ? pipeline_->Pool() : nullptr;
      TVisibleIndexArray visible =
          pool ? visible_faces::FindPooled(*this, *pool) : visible_faces::Find(*this);
      if (visible.empty()) return;  // nothing drawn, nothing reduced
      if (pool) {
        vertex_pass::PreparePooled(*this, visible, *pool);
      } else {
        vertex_pass::Prepare(*this, visible);
      }

      visible_sort::SortByDepth(visible);
      // Painter's ordering draws far to near: the list from its end.
      const std::size_t count = visible.size();
      auto setUp = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
          SetUpFace(*this, *pipeline_, frame, visible[count - 1 - i]);
        }
      };
      if (pool) {
        pipeline_->PlanInChunks(*pool, count, face_chunks::Size(*this, count), setUp);
      } else {
        setUp(0, count);
      }
      reachedEnd = true;
    });
  });
  // Only running out of memory (for a band) can fail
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
