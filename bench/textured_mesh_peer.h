// TexturedMeshPeer: Mesa's llvmpipe (through OSMesa) drawing a textured
// TTriangleMesh as a GL program would: its positions, vertex normals,
// texture coordinates and indices in buffer objects and its first
// material's texture (the very levels the TTexture holds, read
// GL_LINEAR_MIPMAP_LINEAR, osmesa/gl_texture.h) uploaded once; each frame
// one glDrawElements with back faces culled and the depth test on
// (GL_LESS, a 24-bit buffer), into client memory (offscreen_gl.h).
//
// A fragment's colour is the texel times the light level / 255 (GL_MODULATE
// by the lit white), the level min(255, ambient + diffuse * max(0, N . L))
// with a point light, as our mesh renderer's: per vertex for Gouraud, per
// fragment for Phong; flat takes the level of the triangle's last corner
// (GL's provoking vertex) rather than its face normal: the same work, a
// slightly different picture. It is the benchmark's yardstick, not part of
// the renderer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "offscreen_gl.h"
#include "world3d/mesh_renderer.h"
#include "world3d/triangle_mesh.h"

namespace world3d::bench {

class TexturedMeshPeer {
 public:
  // A width x height frame with its depth buffer, the mesh and its texture
  // uploaded, the program for `shading` built. Throws std::runtime_error
  // when the mesh has no texture coordinates or texture, or the context,
  // the upload or a shader fails.
  TexturedMeshPeer(int32_t width, int32_t height, const TTriangleMesh& mesh,
                   TMeshShading shading, uint8_t ambient, uint8_t diffuse);
  ~TexturedMeshPeer();
  TexturedMeshPeer(const TexturedMeshPeer&) = delete;
  TexturedMeshPeer& operator=(const TexturedMeshPeer&) = delete;

  // Clears (black, the far plane), draws the mesh placed by `model` (a
  // rotation and shift, world = model * position) and seen by `camera` in
  // this frame, lit from `light` (world), and waits for llvmpipe to finish.
  void Draw(const TMeshTransform& model, const TMeshCamera& camera,
            const std::array<double, 3>& light);
  const std::vector<uint8_t>& Pixels() const { return gl_.Pixels(); }

 private:
  gl::OffscreenGL gl_;
  int32_t width_, height_;
  int32_t indexCount_ = 0;
  uint32_t program_ = 0;
  uint32_t texture_ = 0;
  uint32_t buffers_[4] = {0, 0, 0, 0};  // positions, normals, texture coordinates, indices
};

}  // namespace world3d::bench
