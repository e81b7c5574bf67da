// T3DWorld: the renderer and the scene in one object. It owns the models,
// the camera, the point light and the frames, and Render draws one frame of
// the scene into Bitmap entirely in software.
//
// One Render call, and the files (under src/render) that do each step:
//
//   on the calling thread, in the serial order, with every message:
//     frustum planes                         camera.cpp (src/camera)
//     wireframe: project, cull, sort edges   wireframe.cpp
//     solid: cull models and faces, light    world_render.cpp
//       and project each vertex once, sort
//     each face, far to near: light, corners flat_face.cpp, gouraud.cpp,
//       or fan of triangles, set up          phong.cpp, triangle_walk.h
//     -> one item per triangle, polygon or   frame_plan.h
//        edge, with the rows it may write
//   then band by band, on Threads workers:   frame_bands.cpp, worker_pool.cpp
//     stretch the band from Bitmap           canvas.cpp (StretchRow)
//     draw its items, painter's order,       gouraud.cpp, phong.cpp (+ phong_pixels),
//       restricted to its rows               canvas_polygon.cpp, canvas_line.cpp,
//                                            wireframe.cpp
//     reduce its drawn blocks into Bitmap    supersample_rows.cpp, drawn_blocks.h
//
// Far geometry and the rows a triangle covers: src/render/limits.h; the
// processor features the fast paths choose by: src/render/cpu_features.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "world3d/bitmap.h"
#include "world3d/camera.h"
#include "world3d/model.h"

namespace world3d {

class BandDrawer;
class DrawnBlocks;
class FramePlan;
struct FaceDepth;
namespace triangle_walk {
template <class Corner>
struct Triangle;
}
namespace phong_pixels {
struct Shade;
}
namespace wireframe_edges {
struct Edge;
}

// One pointer per row of a 32-bit frame, row 0 (the top) first.
using TScanlines = std::vector<uint8_t*>;

// A face (or, in wireframe mode, an edge) that survived culling this frame.
struct TVisibleIndex {
  int32_t ModelIndex = 0;
  int32_t ItemIndex = 0;
  double Depth = 0.0;  // squared distance from the camera; larger is farther
};
using TVisibleIndexArray = std::vector<TVisibleIndex>;

// A corner handed to the Gouraud scan converter: position on the drawing
// target (not rounded) and colour in RGB order.
struct TGouraudVertex {
  float X = 0.0f;
  float Y = 0.0f;
  int32_t Color = 0;
};
using TGouraudTriangle = std::array<TGouraudVertex, 3>;

// A corner handed to the Phong scan converter: position on the drawing
// target, vertex normal and vertex-to-light vector (not normalised).
struct TPhongVertex {
  float X = 0.0f;
  float Y = 0.0f;
  TVectorS Normal;
  TVectorS Light;
};
using TPhongTriangle = std::array<TPhongVertex, 3>;

struct TScreenPoint {
  float X = 0.0f;
  float Y = 0.0f;
};

// How Render decides which face a sample shows.
//   PainterOrder: faces are drawn far to near by the distance of their
//     centres, each over what is there; a large face may thus cover a nearer
//     part of another. The default, and the demo's reference frames.
//   DepthOrder: every sample of the drawing target keeps the depth of what
//     it shows, and a face writes a sample only where it is strictly nearer
//     (of two at exactly the same depth, the one drawn first keeps it);
//     faces are drawn near to far, so a hidden sample is not shaded at all.
//     Depth is exact in perspective, per sample of the enlarged frame while
//     supersampling. Nothing nearer than Camera.Near is drawn (a face
//     crossing that plane is cut there), nor anything where a face's plane
//     lies behind the camera; a face seen exactly edge-on draws nothing.
//     The picture is the same for any Threads and BandRows. Wireframe
//     draws every edge in either order.
enum TDrawingOrder : uint8_t { PainterOrder = 0, DepthOrder = 1 };

// What each output pixel shows after a depth-tested Render (see
// T3DWorld::KeepSurface): W x H values per array, row-major, row 0 at the
// top. Of the pixel's samples (F x F while supersampling, else the one):
//   Depth: the camera-space Z (distance along the viewing direction) of the
//     nearest one, +infinity where no face covers the pixel;
//   ModelIndex, FaceIndex: the face seen at that nearest sample (of equally
//     near ones, the first in row-major order), -1 where none is; never a
//     blend of faces;
//   Alpha: the share of the samples that a face covers,
//     round(255 x covered / samples) with halves to even (0 empty, 255 all).
struct TSurface {
  int32_t Width = 0, Height = 0;
  std::vector<float> Depth;
  std::vector<int32_t> ModelIndex;
  std::vector<int32_t> FaceIndex;
  std::vector<uint8_t> Alpha;
};

class T3DWorld {
 public:
  bool Wireframe = false;
  bool Phong = false;
  bool BackfaceCulling = true;
  uint8_t Ambient = 0;
  TRect Viewport;  // Right is the output width W, Bottom the height H
  std::vector<std::unique_ptr<T3DModel>> Models;
  TCamera Camera;
  TVector LightPos = ZeroVector;
  uint8_t Diffuse = 0;
  TBitmap Bitmap;  // the output frame, W x H
  // Threads Render draws with: the calling thread and Threads - 1 workers
  // kept by the world (started by the first Render that needs them). 1 (or
  // less) draws on the calling thread alone, in the serial order of work.
  // Whatever the count, every pixel, message and title is the same.
  int32_t Threads = HardwareThreads();
  // Rows of the drawing target per band; 0 chooses a band that stays in the
  // second-level cache. Rounded up to a multiple of the supersampling
  // factor. The pixels do not depend on it (the tests vary it).
  int32_t BandRows = 0;
  // Painter's ordering (the default) or the per-sample depth test; see
  // TDrawingOrder. The depth is kept band by band, beside the colour: a few
  // hundred kilobytes per thread, never a whole frame of it.
  TDrawingOrder Order = PainterOrder;
  // With Order == DepthOrder: Render also fills Surface() (W x H, about 13
  // bytes per output pixel). Off by default, so nobody pays for it unasked.
  bool KeepSurface = false;

  // What each output pixel shows after the last Render: filled when that
  // Render ran with Order == DepthOrder, KeepSurface set and not in
  // Wireframe; otherwise empty (0 x 0, no values).
  const TSurface& Surface() const { return surface_; }

  // The machine's hardware threads (at least 1): the default of Threads.
  static int32_t HardwareThreads();

  T3DWorld();
  ~T3DWorld();
  T3DWorld(const T3DWorld&) = delete;
  T3DWorld& operator=(const T3DWorld&) = delete;

  void SetViewport(const TRect& ARect);
  // Levels 0..15; an odd level acts as the even one below it. When the
  // enlarged frame cannot be allocated, a message says so and the world
  // stays at the level it had.
  void SetSuperSample(uint8_t ALevel);
  // Whether the enlarged frame is kept whole (the default) or exists only
  // band by band, as scratch space, while Render draws: then SuperBitmap()
  // is null and supersampling needs a few hundred kilobytes per thread
  // instead of W x H x factor^2 x 4 bytes. The output frame is the same
  // either way. Keeping it again allocates it: when that fails a message
  // says so and the world stays with the scratch bands.
  void SetSuperBitmapKept(bool AKept);
  bool SuperBitmapKept() const { return keepSuperBitmap_; }
  void Render();
  void RenderWireframe();
  static void SortVisible(TVisibleIndexArray& AList, int32_t ALeft, int32_t ARight);
  // Writes the screen column and row of a camera-space point; on failure
  // (Z exactly 0) shows its message and leaves `screen` unchanged.
  void PerspectiveProject(const TVector& APos, TScreenPoint& screen);

  void FlatFace(int32_t ModelIndex, int32_t FaceIndex);
  void GouraudFace(int32_t ModelIndex, int32_t FaceIndex);
  void GouraudPoly(int32_t MaxX, int32_t MaxY, TGouraudTriangle Triangle);
  void PhongFace(int32_t ModelIndex, int32_t FaceIndex);
  void PhongPoly(int32_t MaxX, int32_t MaxY, TPhongTriangle Triangle, uint8_t AHue,
                 uint8_t ASaturation, uint8_t ADiffuse, uint8_t AAmbient);
  void DrawEdge(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2, int32_t AWidth,
                int32_t AHeight, uint8_t ARed, uint8_t AGreen, uint8_t ABlue);
  void SuperSampleBitmap();

  // The supersampling state, set only by SetViewport and SetSuperSample.
  // The level is 0, 2, 4, 6 or 8 (up to 14); the factor 1 << (level / 2) is
  // the number of enlarged pixels per output pixel along each axis.
  uint8_t SuperLevel() const { return superLevel_; }
  uint8_t SuperFactor() const { return superFactor_; }
  // The enlarged frame (W * factor x H * factor) while supersampling with
  // the frame kept, else null. After Render it holds the frame as drawn,
  // before the reduction.
  const TBitmap* SuperBitmap() const { return superBitmap_.get(); }
  // The frame the drawing routines write: the enlarged frame while
  // supersampling, else Bitmap. (With scratch bands there is none outside
  // Render: std::logic_error.)
  const TBitmap& DrawingTarget() const;

 private:
  // Size of the drawing target: W x H shifted left by the level's shift.
  int32_t DrawingWidth() const;
  int32_t DrawingHeight() const;
  void ReduceBlocks(const DrawnBlocks& blocks);
  // The drawing calls hand their work here: inside Render it joins the
  // frame's plan, drawn band by band at the end; outside Render it is drawn
  // at once. A triangle whose walk fails is drawn up to the failing row and
  // then throws, for its guard to report.
  // With the depth test a face's items come with its FaceDepth.
  void SubmitGouraud(const triangle_walk::Triangle<TGouraudVertex>& triangle,
                     const FaceDepth* depth);
  void SubmitPhong(const triangle_walk::Triangle<TPhongVertex>& triangle,
                   const phong_pixels::Shade& light, const FaceDepth* depth);
  void SubmitPolygon(const std::vector<TPoint>& points, TColor color, const FaceDepth* depth);
  // GouraudPoly and PhongPoly for a triangle of a face (with its depth).
  void GouraudTriangle(int32_t MaxX, int32_t MaxY, const TGouraudTriangle& Triangle,
                       const FaceDepth* depth);
  void PhongTriangle(int32_t MaxX, int32_t MaxY, const TPhongTriangle& Triangle,
                     const phong_pixels::Shade& light, const FaceDepth* depth);
  // Whether the faces now being planned are drawn with the depth test, and
  // the depth of a face (or of a triangle of its fan) from its corners.
  bool DepthTesting() const;
  FaceDepth DepthOfCorners(int32_t ModelIndex, int32_t FaceIndex,
                           std::span<const TVector> cameraCorners) const;
  void SubmitEdge(const wireframe_edges::Edge& edge);
  void DrawAtOnce(const FramePlan& plan);
  void DrawFrame(const FramePlan& plan, bool reduce);
  int64_t BandRowsFor(int32_t threads) const;

  // Kept together by SetViewport and SetSuperSample: the enlarged frame is
  // present exactly while superLevel_ > 0, scanlines_ holds the rows of the
  // drawing target, and viewScanlines_ those of Bitmap while supersampling.
  TRect superRect_;  // (0, 0, W * factor, H * factor) while supersampling
  uint8_t superLevel_ = 0;
  uint8_t superFactor_ = 0;  // 1 << superShift_ once SetViewport has run
  uint8_t superShift_ = 0;
  TScanlines viewScanlines_;
  TScanlines scanlines_;
  std::unique_ptr<TBitmap> superBitmap_;
  // The blocks of the enlarged frame drawn into during the current Render;
  // outside Render every block counts as drawn.
  std::unique_ptr<DrawnBlocks> drawnBlocks_;
  bool keepSuperBitmap_ = true;
  // The plan Render fills (null outside Render: drawing calls draw at once),
  // and the plan and band drawer kept from frame to frame.
  FramePlan* planning_ = nullptr;
  std::unique_ptr<FramePlan> plan_;
  std::unique_ptr<BandDrawer> bands_;
  TSurface surface_;
};

}  // namespace world3d
