// TMeshRenderer: the engine's renderer, for meshes of millions of small
// triangles. A tile-binned, fixed-point, depth-tested rasteriser on all
// cores.
//
// The engine, in GL's conventions, is three parts a caller meets:
//   - the read-only mesh (triangle_mesh.h: TTriangleMeshData checked and
//     made into a shared TTriangleMesh, with its vertex normals), which any
//     number of renderers on any threads may hold at once;
//   - this renderer: meshes placed by transforms, a camera given as a pose
//     and intrinsics (TMeshCamera), a light, and the outputs asked for;
//   - the one loader, by which the programs and the Python module read
//     every mesh file (STL, PLY and OBJ by fast readers, the rest through
//     Assimp) into TTriangleMeshData; it ships with the programs, not with
//     this library.
// The demo's world (world.h) is a separate, exact path; where it draws in
// depth order, it draws through this renderer, converted by a bridge that
// neither side includes.
//
// Conventions (GL's): the camera looks down its -Z axis, +Y up, +X right.
// A world point P is at C = Rotation * (P - Position) in camera space; it
// lands at pixel column Cx + Fx * C.X / -C.Z and row Cy - Fy * C.Y / -C.Z
// (row 0 at the top, the pixel (i, j) covering [i, i+1) x [j, j+1), its
// sample centres at + 0.5 in the supersampled frame). Only the part in
// front of the near plane (-C.Z >= Near) is drawn. Triangles whose corners
// run counter-clockwise as seen (their front) are drawn, the others culled
// unless CullBackFaces is off (then lit by their own normal, which faces
// away from the viewer).
//
// Light: a point light at LightPosition (world). A surface point's light
// level is, in float, min(255, Ambient + Diffuse * max(0, N . L)) with N the
// unit normal and L the unit vector to the light (the world's flat faces
// take Trunc(Diffuse * d) + Ambient, limited to 255: the same without the
// truncation). A colour channel c (0..255) is drawn as floor(c * level /
// 255), unless the caller gives a TMeshLevelColoring of its own (the level,
// truncated, handed to it). Flat: the face normal, L from the face's
// centroid, once per triangle; Gouraud: the level at each vertex (vertex
// normals), interpolated perspective-correct; Phong: normal and position
// interpolated perspective-correct and the level computed per sample.
// Colours: the mesh's FaceColors, else its VertexColors (interpolated;
// Flat takes their mean), else its Color; times the triangle's material's
// BaseColorFactor and its texture (triangle_mesh.h).
//
// Materials (TMeshMaterial): a cut-out material's samples whose alpha is
// below its cut-off are not drawn at all (what lies behind shows, depth
// and ids included). A two-sided material's triangles are drawn from
// behind whatever CullBackFaces says, lit with their normal turned toward
// the viewer (the Normal output keeps the file's side). A material with a
// highlight adds, after the diffuse light and the texture, each channel
// SpecularColor * Diffuse * max(0, N . H)^Shininess, with H the unit half
// vector between L and the direction to the viewer (the camera, or +Z
// orthographic), nothing where N . L <= 0: Phong per sample, Gouraud per
// vertex (interpolated), Flat per face at its centroid. With a
// TMeshLevelColoring there is no highlight (the caller's colouring takes
// the level alone). Triangles of such materials are drawn by the plain
// forms; meshes without them draw exactly as before.
//
// Every output is the same to the bit for any thread count and tile size.
// Threads: one Render at a time per renderer; any number of renderers, on
// any threads, may hold and draw the same meshes at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "world3d/bitmap.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

enum class TMeshShading : uint8_t { Flat, Gouraud, Phong };
// A caller's own way for a light level to colour a surface, in place of
// the default (each channel times level / 255). Gouraud interpolates the
// lit colours of the corners either way. Called from every drawing thread
// at once, so both functions must be pure; they are called once per
// triangle (flat), per corner (Gouraud) or per sample (Phong).
class TMeshLevelColoring {
 public:
  virtual ~TMeshLevelColoring() = default;
  // What Lit needs of a colour (RGB order), made once per colour and run.
  virtual uint32_t KeyOf(uint32_t AColor) const = 0;
  // The colour (RGB order) of a surface of key AKey at the level ALevel
  // (0 to 255).
  virtual uint32_t Lit(uint32_t AKey, uint32_t ALevel) const = 0;
};

// An affine map, row-major 3 x 4: world = M[0..2][0..2] * p + M[.][3].
struct TMeshTransform {
  std::array<std::array<double, 4>, 3> M{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
};

struct TMeshCamera {
  // World-to-camera rotation, row-major (rows: the camera's X, Y, Z axes in
  // world coordinates); must be a rotation (not checked beyond finiteness).
  std::array<std::array<double, 3>, 3> Rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  std::array<double, 3> Position{0, 0, 0};
  double Fx = 1000.0, Fy = 1000.0;  // focal lengths in pixels, > 0
  double Cx = 0.0, Cy = 0.0;        // principal point in pixels
  double Near = 0.01;               // > 0
  // An orthographic camera: C lands at column Cx + Fx * C.X and row
  // Cy - Fy * C.Y (Fx, Fy in pixels per world unit), whatever its depth;
  // attributes are interpolated affinely; the depth output is still -C.Z,
  // within a few float roundings; the near plane still clips (-C.Z >=
  // Near). Without it (the default) the perspective above, unchanged.
  bool Orthographic = false;
};

// What Render fills; a null pointer is an output not asked for. Each is
// resized to the frame (W x H, row-major, row 0 at the top).
struct TMeshFrameOutputs {
  TBitmap* Color = nullptr;             // B, G, R, 0: the box-filtered samples
  // -C.Z of the nearest sample, +inf where empty: the depth on the sample's
  // ray of its triangle's own plane (through its camera-space corners as
  // floats), within 1e-5 relative for depths from 2^-125 to 2^64; always
  // positive and finite where covered (nearer or farther: the float range's
  // least positive or largest value).
  std::vector<float>* Depth = nullptr;
  std::vector<int32_t>* MeshId = nullptr;  // of the nearest sample, -1 where empty
  std::vector<int64_t>* FaceId = nullptr;  // TTriangleMesh::FaceNumber, -1 where empty
  std::vector<uint8_t>* Alpha = nullptr;   // round(255 covered / samples), halves to even
  // 3 floats a pixel (x, y, z): the unit camera-space normal (x right, y
  // up, z toward the viewer) of the nearest sample: Flat's face normal (the
  // corners' (C1 - C0) x (C2 - C0)); Gouraud's and Phong's the vertex
  // normals interpolated perspective-correct at the sample, as Phong lights
  // it. A back face drawn with CullBackFaces off, or of a two-sided
  // material, keeps its own normal (facing away). 0, 0, 0 where empty.
  std::vector<float>* Normal = nullptr;
};

class TMeshRenderer {
 public:
  TMeshRenderer();
  ~TMeshRenderer();
  TMeshRenderer(const TMeshRenderer&) = delete;
  TMeshRenderer& operator=(const TMeshRenderer&) = delete;

  // Adds a mesh (drawn in the order added; equal depths keep the earlier
  // triangle), returns its slot. Throws std::invalid_argument for a null
  // mesh, a transform that is not finite, or more than 2^31 - 1 triangles
  // held in all.
  std::size_t AddMesh(std::shared_ptr<const TTriangleMesh> AMesh,
                      const TMeshTransform& ATransform = {}, int32_t AMeshId = 0);
  void SetTransform(std::size_t ASlot, const TMeshTransform& ATransform);
  void ClearMeshes();
  std::size_t MeshCount() const;

  TMeshCamera Camera;
  std::array<double, 3> LightPosition{0, 0, 0};
  // A light at infinity (as viewers light models): LightPosition is then the
  // direction toward the light (any length but zero), the same at every
  // point, so coplanar triangles get one level.
  bool LightAtInfinity = false;
  uint8_t Ambient = 40;
  uint8_t Diffuse = 215;
  TMeshShading Shading = TMeshShading::Gouraud;
  // Null: the default (the colour scaled by the level).
  std::shared_ptr<const TMeshLevelColoring> LevelColoring;
  bool CullBackFaces = true;
  // Materials' images multiply the colours (off: the base colours alone).
  bool Textures = true;
  // Draw over what Color holds (it must be the frame's size already): a
  // pixel with no sample covered keeps its colour, and each uncovered sample
  // of a partly covered one counts as that colour in place of Background.
  bool DrawOverColor = false;
  // Samples per pixel along each axis: 1, 2, 4, 8 or 16.
  int32_t Supersampling = 1;
  // Under Supersampling, how often a pixel is shaded. Off (the default):
  // depth and coverage are found per sample and each triangle is shaded
  // once per pixel it covers (as GL's multisampling does), at the pixel's
  // middle sample (N/2, N/2) where the triangle covers it, else at its
  // first covered sample row by row; that colour counts for all the
  // triangle's samples of the pixel. On: every sample is shaded, at up to
  // N x N times the cost. Flat colours, depth, ids, coverage and normals
  // are the same either way; Gouraud and Phong colours differ where they
  // vary across a pixel (measured: a fifth of a level on average, more on
  // rims and far grounds where the light changes fast within a pixel).
  bool ShadeEverySample = false;
  uint32_t Background = 0;  // RGB order (red in bits 16-23)
  int32_t Threads = 0;      // 0: all (ResolveThreads)
  // Tile side in samples; rounded up to a multiple of 16, 16 to 1024.
  int32_t TileSize = 64;

  // Draws a AWidth x AHeight frame (1 to 65536 each; AWidth * Supersampling
  // and AHeight * Supersampling at most 2^20) into the outputs asked for.
  // Throws std::invalid_argument for bad settings (naming them), and
  // std::length_error when more than 2^31 triangle-tile pairs would be
  // binned (huge triangles by the million in a huge frame). The per-frame
  // scratch is kept and reused by the next frame (about 20-30 bytes a
  // triangle, plus 8 bytes a tile a chunk of 32768 triangles).
  void Render(int32_t AWidth, int32_t AHeight, const TMeshFrameOutputs& AOutputs);

  // Bytes of per-frame scratch held now (capacity).
  std::size_t ScratchBytes() const;

 private:
  struct Impl;  // the meshes, the pool and the per-frame scratch
  std::unique_ptr<Impl> impl_;
};

}  // namespace world3d
