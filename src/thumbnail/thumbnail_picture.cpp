// The thumbnail: the orbit view's camera, tight framing, then the mesh
// drawn flat by the mesh renderer in one frame over black, with its coverage.
#include "thumbnail/thumbnail_picture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "output/straight_alpha.h"
#include "thumbnail/tight_framing.h"
#include "world3d/mesh_renderer.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

namespace {

// The light scales each face's colour by (Ambient + Diffuse x facing) / 255,
// at most 1: a face turned away keeps 45 % of its colour, clear of a black
// background, and faces turned to the light within about 25 degrees show
// their colour whole.
constexpr uint8_t ThumbnailAmbient = 115;
constexpr uint8_t ThumbnailDiffuse = 155;
// The focal length the view is first placed with, per pixel of the side: a
// field of view of about 28 degrees, a mild perspective for parts. The
// tight framing then sets the focal length; the distance stays.
constexpr int32_t FocalPerSide = 2;

// Where a mesh is drawn: the middle of the bounding box of the triangles'
// corners at the origin and the farthest corner at ThumbnailMeshRadius, as
// the demo places loaded models. False with the reason when there is no
// triangle or they all lie on one point.
bool PlaceMesh(const TTriangleMesh& mesh, TMeshTransform& placing, std::string& error) {
  const std::vector<TPoint3f>& positions = mesh.Positions();
  if (mesh.TriangleCount() == 0) {
    error = "the file holds no faces";
    return false;
  }
  double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
  double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const uint32_t corner : mesh.Indices()) {
    const TPoint3f& p = positions[corner];
    const double q[3] = {p.X, p.Y, p.Z};
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], q[axis]);
      high[axis] = std::max(high[axis], q[axis]);
    }
  }
  const double centre[3] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2,
                            (low[2] + high[2]) / 2};
  double farthest = 0;  // squared
  for (const uint32_t corner : mesh.Indices()) {
    const TPoint3f& p = positions[corner];
    const double d[3] = {p.X - centre[0], p.Y - centre[1], p.Z - centre[2]};
    farthest = std::max(farthest, d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  }
  if (!(farthest > 0)) {
    error = "every face of the file has zero area";
    return false;
  }
  const double scale = ThumbnailMeshRadius / std::sqrt(farthest);
  placing.M = {{{scale, 0, 0, -scale * centre[0]},
                {0, scale, 0, -scale * centre[1]},
                {0, 0, scale, -scale * centre[2]}}};
  return true;
}

}  // namespace

bool DrawMeshThumbnail(const std::shared_ptr<const TTriangleMesh>& AMesh,
                       const ThumbnailLook& ALook, TBitmap& APicture, std::string& AError) {
  TMeshTransform placing;
  if (!PlaceMesh(*AMesh, placing, AError)) return false;
  OrbitPlacing view =
      PlaceOrbitView(ALook.View, OrbitSphere{{0, 0, 0}, ThumbnailMeshRadius},
                     OrbitFrame{ALook.Side, ALook.Side, double(FocalPerSide * ALook.Side)});
  FrameTightly(view.Camera, view.LightPosition, *AMesh, placing, ALook.Side);

  // The orbit view's camera frames the mesh; the mesh renderer draws it.
  // Flat faces: parts for 3D printing and CAD exports are flat faces meeting
  // at sharp edges, which shading smooth across the shared corners would
  // blur into one surface; a curved surface has faces small enough not to
  // show at a thumbnail's size. The light is at infinity, in the direction
  // the view's light stands from the mesh's centre (over the viewer's
  // shoulder), as viewers light models: the triangles of one flat face get
  // one tone, and faces turned differently stay apart.
  TMeshRenderer renderer;
  renderer.Camera = view.Camera;
  renderer.LightPosition = view.LightPosition;
  renderer.LightAtInfinity = true;
  renderer.Ambient = ThumbnailAmbient;
  renderer.Diffuse = ThumbnailDiffuse;
  renderer.Shading = TMeshShading::Flat;
  renderer.Supersampling = 1 << ALook.SuperSampleKey;
  renderer.Threads = ALook.Threads;
  renderer.AddMesh(AMesh, placing);
  std::vector<uint8_t> alpha;
  renderer.Render(ALook.Side, ALook.Side,
                  TMeshFrameOutputs{&APicture, nullptr, nullptr, nullptr, &alpha});
  MergeCoverageIntoAlpha(APicture, alpha);
  return true;
}

}  // namespace world3d
