// T3DWorld: the renderer and the scene in one object. It owns the models,
// the camera, the point light and the frames, and Render draws one frame of
// the scene into Bitmap entirely in software.
//
// Use, in this order:
//   1. SetViewport({0, 0, W, H}): makes the W x H output frame Bitmap and
//      sets the camera's frame centre (Camera.CenterX, CenterY).
//   2. Set the camera (FocalLength, Near, Far, Position and axes), then call
//      Camera.SetupFrustum(): the frustum depends on the centre SetViewport
//      has just set, so it must come after it (and again after every
//      SetViewport or FocalLength change).
//   3. Fill Models, set LightPos, Diffuse and Ambient, and the modes
//      (Wireframe, Phong, BackfaceCulling, Order, SetSuperSample, Threads).
//   4. Render() as often as needed; Bitmap then holds the frame (and
//      Surface() what each pixel shows, when KeepSurface asks for it).
//      Anything above may change between frames. Render draws over what
//      Bitmap holds (the caller paints the background first, if any).
//
// Failures inside a frame are reported through ShowMessage (message.h) with
// the failing routine's text; the frame goes on without that face. The
// constructor, SetViewport, SetSuperSample and SortVisible report to the
// caller by exception instead.
//
// The names below marked "drawing routines" are the single steps Render is
// made of (one face, one triangle, one edge, the reduction). They are public
// so that tests and tools can drive them one by one; a program that just
// renders scenes does not need them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "world3d/bitmap.h"
#include "world3d/camera.h"
#include "world3d/color.h"
#include "world3d/model.h"

namespace world3d {

class FramePipeline;
class DepthOrderDrawer;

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
  TRGBColor Color = 0;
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
//   DepthOrder: each sample shows the nearest face there: the models are
//     handed, at every Render, to the mesh renderer (mesh_renderer.h: GL's
//     sample rules, fixed point, perspective-correct depth), with the
//     world's camera, light, levels, BackfaceCulling, Threads and
//     supersampling (at most 16 samples a side: a finer level draws at 16).
//     A face is lit as the world lights it, its level becoming the
//     lightness of its hue and saturation (a channel may end a few levels
//     off painter's ordering's: the colour passes through RGB); smooth
//     faces in Gouraud or Phong (by Phong), flat ones flat. Samples are
//     taken at pixel centres (i + 0.5) and each edge shared by two faces
//     covers a sample exactly once. Nothing nearer than Camera.Near is
//     drawn (a face crossing that plane is cut there); Camera.Far does not
//     clip. The faces are drawn over what Bitmap holds (an uncovered sample
//     of a partly covered pixel counts as the pixel's colour there); the
//     enlarged frame (SuperBitmap) is not drawn. The picture is the same
//     for any Threads. Wireframe draws every edge in either
//     order.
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
  // Draw the models' edges as anti-aliased lines in each model's Color
  // instead of their faces (no light, no back-face culling).
  bool Wireframe = false;
  // Smooth faces get their light per pixel (PhongFace) instead of per vertex
  // (GouraudFace). Flat faces are flat either way.
  bool Phong = false;
  // Drop the faces turned away from the camera before drawing.
  bool BackfaceCulling = true;
  // Light level every surface gets, 0 to 255; Diffuse is added at full facing.
  uint8_t Ambient = 0;
  // The output rectangle given to SetViewport: Right is the output width W,
  // Bottom the height H; Left and Top are kept and have no effect.
  TRect Viewport;
  // The scene; the world owns the models.
  std::vector<std::unique_ptr<T3DModel>> Models;
  TCamera Camera;
  // The point light's world position (+Y points down, +Z away from the viewer).
  TVector LightPos = ZeroVector;
  // Light level added at full facing, 0 to 255.
  uint8_t Diffuse = 0;
  // The output frame, W x H, made by SetViewport. Pixels are in RGB order:
  // blue, green, red and a fourth byte.
  TBitmap Bitmap;
  // Threads Render draws with: the calling thread and Threads - 1 workers
  // kept by the world (started by the first Render that needs them). 1 (or
  // less) draws on the calling thread alone. Whatever the count, every pixel,
  // message and title is the same.
  int32_t Threads = HardwareThreads();
  // Rows of the drawing target per band; 0 chooses a band that stays in the
  // second-level cache. Rounded up to a multiple of the supersampling
  // factor. The pixels do not depend on it (the tests vary it).
  int32_t BandRows = 0;
  // Faces per chunk of Render's per-face work (culling, the vertex pass,
  // each face's set-up) when it runs on several threads; 0 (or less)
  // chooses from the face count and Threads, and keeps a scene of a few
  // thousand faces on the calling thread. The pixels and messages do not
  // depend on it (the tests vary it).
  int32_t FacesPerChunk = 0;

  // Painter's ordering (the default) or the per-sample depth test; see
  // TDrawingOrder. The depth order makes meshes of the models at every
  // Render (about 40 bytes a triangle while it draws): a program drawing
  // the same large mesh frame after frame keeps a TTriangleMesh and draws
  // it with TMeshRenderer itself.
  TDrawingOrder Order = PainterOrder;
  // With Order == DepthOrder: Render also fills Surface() (W x H, about 13
  // bytes per output pixel). Off by default, so nobody pays for it unasked.
  bool KeepSurface = false;

  // What each output pixel shows after the last Render: filled when that
  // Render ran with Order == DepthOrder, KeepSurface set and not in
  // Wireframe; otherwise empty (0 x 0, no values).
  const TSurface& Surface() const;

  // The machine's hardware threads (at least 1): the default of Threads.
  static int32_t HardwareThreads();

  T3DWorld();
  ~T3DWorld();
  T3DWorld(const T3DWorld&) = delete;
  T3DWorld& operator=(const T3DWorld&) = delete;

  // Makes a new ARect.Right x ARect.Bottom output frame (all zero), sets
  // Viewport and the camera's centre (Right / 2, Bottom / 2; call
  // Camera.SetupFrustum() after it), and builds the supersampling level the
  // world had again for the new size. Throws std::bad_alloc, with the world
  // untouched, when the frame cannot be had; the level then falls back as
  // SetSuperSample says.
  void SetViewport(const TRect& ARect);
  // Supersampling: each output pixel is drawn as F x F samples, F = 1 <<
  // (ALevel / 2), and Render reduces them by their mean. Levels 0..15 (0
  // off, 2, 4, 6, 8: 2, 4, 8, 16 samples per axis); an odd level acts as the
  // even one below it; above 15 throws std::out_of_range. When the enlarged
  // frame cannot be allocated, a message says so and the world stays at the
  // level it had. Call after SetViewport (the frame's size is Bitmap's).
  void SetSuperSample(uint8_t ALevel);
  // Whether the enlarged frame is kept whole (the default) or exists only
  // band by band, as scratch space, while Render draws: then SuperBitmap()
  // is null and supersampling needs a few hundred kilobytes per thread
  // instead of W x H x factor^2 x 4 bytes. The output frame is the same
  // either way. Keeping it again allocates it: when that fails a message
  // says so and the world stays with the scratch bands.
  void SetSuperBitmapKept(bool AKept);
  bool SuperBitmapKept() const;
  // Draws one frame of the scene into Bitmap, over what it holds.
  void Render();

  // The supersampling state, set only by SetViewport and SetSuperSample.
  // The level is 0, 2, 4, 6 or 8 (up to 14); the factor 1 << (level / 2) is
  // the number of enlarged pixels per output pixel along each axis (0 before
  // the first SetViewport).
  uint8_t SuperLevel() const;
  uint8_t SuperFactor() const;
  // The enlarged frame (W * factor x H * factor) while supersampling with
  // the frame kept, else null. After Render it holds the frame as drawn,
  // before the reduction.
  const TBitmap* SuperBitmap() const;
  // The frame the drawing routines write: the enlarged frame while
  // supersampling, else Bitmap. (With scratch bands there is none outside
  // Render: std::logic_error.)
  const TBitmap& DrawingTarget() const;

  // Drawing routines: the steps of Render, public for tests and tools. Each
  // one called outside Render draws at once into DrawingTarget(); inside
  // Render it joins the frame. Positions are in drawing-target pixels.
  //
  // The wireframe pipeline: projects, culls and sorts every edge, DrawEdge each.
  void RenderWireframe();
  // Sorts AList[ALeft..ARight] by ascending Depth, in a fixed order for
  // equal depths (Hoare's quicksort on the middle element).
  static void SortVisible(TVisibleIndexArray& AList, int32_t ALeft, int32_t ARight);
  // Writes the screen column and row of a camera-space point; on failure
  // (Z exactly 0) shows its message and leaves `screen` unchanged.
  void PerspectiveProject(const TVector& APos, TScreenPoint& screen);
  // One face of Models[ModelIndex], lit and drawn as Render would: flat, as
  // a fan of Gouraud triangles, or as a fan of Phong triangles. The face's
  // vertices must have been projected (Render's vertex pass does it).
  void FlatFace(int32_t ModelIndex, int32_t FaceIndex);
  void GouraudFace(int32_t ModelIndex, int32_t FaceIndex);
  void PhongFace(int32_t ModelIndex, int32_t FaceIndex);
  // One triangle clipped to columns 0..MaxX and rows 0..MaxY.
  void GouraudPoly(int32_t MaxX, int32_t MaxY, TGouraudTriangle Triangle);
  void PhongPoly(int32_t MaxX, int32_t MaxY, TPhongTriangle Triangle, uint8_t AHue,
                 uint8_t ASaturation, uint8_t ADiffuse, uint8_t AAmbient);
  // One anti-aliased edge on an AWidth x AHeight target.
  void DrawEdge(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2, int32_t AWidth,
                int32_t AHeight, uint8_t ARed, uint8_t AGreen, uint8_t ABlue);
  // Reduces the whole kept enlarged frame into Bitmap (each output channel
  // the mean of its F x F samples, rounded down). Render does this itself.
  void SuperSampleBitmap();

 private:
  // The frame pipeline: the supersampling state, the enlarged frame and
  // everything that draws a frame in painter's order or wireframe.
  std::unique_ptr<FramePipeline> pipeline_;
  // The depth order's drawer, made at the first depth-ordered frame.
  std::unique_ptr<DepthOrderDrawer> depthOrder_;
};

}  // namespace world3d
