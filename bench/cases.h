// The benchmark's case families. Each Register function adds its cases to
// Google Benchmark under the names the report script reads:
//   frame/<mode>/ss<k>      one demo tick of ours, key k (factor 2^k)
//   llvmpipe/<mode>/ss<k>   the same frames drawn by Mesa's llvmpipe
//   floor/ss<k>             writing and reading the enlarged frame once
//   micro/...               the inner loops on their own
//   memory/ss<k>            peak resident memory of the demo at key k
//   model_...               loaded models: load per format, full-HD frames
//                           against llvmpipe (model_cases.cpp); the fast
//                           readers (reader_cases.cpp)
//   mesh_frame...           the mesh renderer on those spheres (mesh_cases.cpp)
//   mesh_llvmpipe_textured  llvmpipe drawing the textured sphere
//                           (textured_peer_cases.cpp)
//   model_textures...       a glTF with four big images loaded
//                           (texture_load_cases.cpp)
//   viewer_frame...         the model viewer's frame path (viewer_cases.cpp)
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "world3d/mesh_renderer.h"
#include "world3d/triangle_mesh.h"

namespace world3d::bench {

void RegisterFrameCases();
// `peerFamily` is "llvmpipe", or "llvmpipe_threads_<n>" when LP_NUM_THREADS
// fixes llvmpipe's thread count for this process.
void RegisterPeerCases(const std::string& peerFamily);
void RegisterFloorCases();
void RegisterMicroCases();
void RegisterMemoryCases();
void RegisterModelCases();
// mesh_frame*: the mesh renderer on the same spheres (mesh_cases.cpp).
void RegisterMeshCases();
void RegisterMeshFloorCases();
// The benchmark's sphere (SphereMesh) as a read-only mesh, made once and
// kept for the next call with the same size (mesh_cases.cpp).
std::shared_ptr<const TTriangleMesh> SphereOf(int32_t segments, int32_t stacks);
// The same with texture coordinates (longitude, latitude) and one material
// of a 1024 x 1024 hashed image, kept the same way.
std::shared_ptr<const TTriangleMesh> TexturedSphereOf(int32_t segments, int32_t stacks);
// The mesh_frame* scene: 1920 x 1080 at key 0, the unit sphere's diameter
// 80% of the height; the camera for a frame `factor` times that size, the
// light and its levels. MeshFrameTurn: where the sphere has turned to in a
// frame (a turn of `angle` radians about Y).
constexpr int32_t MeshFrameWidth = 1920, MeshFrameHeight = 1080;
struct MeshFrameScene {
  TMeshCamera Camera;
  std::array<double, 3> Light{-3, 4, 6};
  uint8_t Ambient = 40;
  uint8_t Diffuse = 215;
};
MeshFrameScene MeshFrameSceneAt(int32_t factor);
TMeshTransform MeshFrameTurn(double angle);
// mesh_llvmpipe_textured: llvmpipe on the textured sphere (textured_peer_cases.cpp).
void RegisterTexturedPeerCases();
// model_textures: a glTF with four big images loaded (texture_load_cases.cpp).
void RegisterTextureLoadCases();
// viewer_frame*: the model viewer's draw and present (viewer_cases.cpp).
void RegisterViewerCases();
// The fast mesh readers and the OBJ library they were measured against
// (reader_cases.cpp).
void RegisterReaderCases();

// Catches the renderer's messages instead of printing them, so a case whose
// frames fail can say so: a benchmark of failing frames measures nothing.
void TrapMessages();
// The messages shown since the last call, joined by "; " (empty: none).
std::string TakeMessages();

}  // namespace world3d::bench
