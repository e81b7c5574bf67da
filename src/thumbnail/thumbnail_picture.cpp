// The thumbnail: the model scene's camera, tight framing, then the models
// drawn flat by the mesh renderer in one frame over black, with its coverage.
#include "thumbnail/thumbnail_picture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "bridge/model_to_mesh.h"
#include "bridge/world_meshes.h"
#include "output/straight_alpha.h"
#include "thumbnail/tight_framing.h"
#include "world3d/mesh_renderer.h"
#include "world3d/message.h"
#include "world3d/triangle_mesh.h"
#include "world3d/vector.h"
#include "world3d/world.h"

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

// The renderer's messages for the time of a drawing, kept rather than shown.
class MessagesKept {
 public:
  MessagesKept()
      : previous_(SetMessageHandler([this](const std::string& text) { texts_.push_back(text); })) {}
  ~MessagesKept() { SetMessageHandler(std::move(previous_)); }
  MessagesKept(const MessagesKept&) = delete;
  MessagesKept& operator=(const MessagesKept&) = delete;
  const std::vector<std::string>& Texts() const { return texts_; }

 private:
  MessageHandler previous_;
  std::vector<std::string> texts_;
};

// The world that places the camera: its frame and first focal length.
void SetUpWorld(T3DWorld& world, const TThumbnailLook& look) {
  world.Threads = look.Threads;
  world.SetViewport(TRect{0, 0, look.Side, look.Side});
  world.Camera.FocalLength = FocalPerSide * look.Side;
}

// Where the model scene puts a mesh: the middle of the bounding box of the
// triangles' corners at the origin and the farthest corner at
// ModelSceneRadius, as models are placed (mesh_models.h). False with the
// reason when there is no triangle or they all lie on one point.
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
  const double scale = ModelSceneRadius / std::sqrt(farthest);
  placing.M = {{{scale, 0, 0, -scale * centre[0]},
                {0, scale, 0, -scale * centre[1]},
                {0, 0, scale, -scale * centre[2]}}};
  return true;
}

// The models as one mesh: their triangles one after another, each model's
// faces numbered on from the last model's.
std::shared_ptr<const TTriangleMesh> MeshOfModels(const TModelList& models, int32_t threads) {
  TTriangleMeshData all;
  for (const auto& model : models) {
    TTriangleMeshData one = ModelToMeshData(*model);
    const uint32_t firstVertex = uint32_t(all.Positions.size());
    all.Positions.insert(all.Positions.end(), one.Positions.begin(), one.Positions.end());
    for (const uint32_t index : one.Indices) all.Indices.push_back(firstVertex + index);
    all.FaceColors.insert(all.FaceColors.end(), one.FaceColors.begin(), one.FaceColors.end());
  }
  return TTriangleMesh::Make(std::move(all), threads);
}

}  // namespace

bool DrawMeshThumbnail(const std::shared_ptr<const TTriangleMesh>& AMesh,
                       const TThumbnailLook& ALook, TBitmap& APicture, std::string& AError) {
  TMeshTransform placing;
  if (!PlaceMesh(*AMesh, placing, AError)) return false;
  const MessagesKept messages;
  T3DWorld world;
  SetUpWorld(world, ALook);
  BuildModelScene(world, {}, ALook.View);
  FrameTightly(world, *AMesh, placing);
  if (!messages.Texts().empty()) {
    AError = messages.Texts().front();
    return false;
  }

  // The scene's camera frames the mesh; the mesh renderer draws it.
  // Flat faces: parts for 3D printing and CAD exports are flat faces meeting
  // at sharp edges, which shading smooth across the shared corners would
  // blur into one surface; a curved surface has faces small enough not to
  // show at a thumbnail's size. The light is at infinity, in the direction
  // the scene's light stands from the mesh's centre (over the viewer's
  // shoulder), as viewers light models: the triangles of one flat face get
  // one tone, and faces turned differently stay apart.
  TMeshRenderer renderer;
  renderer.Camera = MeshCameraOf(world.Camera);
  renderer.LightPosition = MeshLightOf(world.LightPos);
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

bool DrawThumbnail(TModelList AModels, const TThumbnailLook& ALook, TBitmap& APicture,
                   std::string& AError) {
  std::shared_ptr<const TTriangleMesh> mesh = MeshOfModels(AModels, ALook.Threads);
  AModels.clear();
  return DrawMeshThumbnail(mesh, ALook, APicture, AError);
}

}  // namespace world3d
