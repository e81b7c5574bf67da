// The mesh rasteriser: TMeshRenderer's frame, from held meshes to pixels.
// Internal to the library; the public face is world3d/mesh_renderer.h.
//
// One Render call (mesh_renderer.cpp), and who does what:
//
//   calling thread: settings checked, FrameSetup made (sample frame of
//     W*N x H*N, camera and light in camera space, tiles), scratch sized
//     (kept from frame to frame: it only grows)
//   vertex stage, chunks of vertices on all     vertex_stage.cpp
//     workers: model -> camera space (double,   vertex_project.cpp (SIMD)
//     stored float, structure of arrays),
//     projection to 24.8 fixed-point samples
//     (or a mark: "clip me"), light level      vertex_light.cpp (SIMD)
//     (Gouraud) or camera-space normal (Phong)
//   set-up, chunks of triangles on all          triangle_setup.cpp
//     workers: fixed-point area, back-face /     bin_setup.cpp (batches
//     zero-area / no-sample rejection, sample      of them in SIMD)
//     box -> tile range; triangles with a
//     marked corner are clipped in homogeneous
//     space (near plane, guard band) into
//     pieces kept by the chunk; each chunk
//     counts its entries per tile
//   calling thread: per-tile offsets, tile     triangle_setup.cpp (BinOffsets)
//     major, chunk minor
//   scatter, one chunk per worker: the chunk's  triangle_setup.cpp (Scatter)
//     entries into the tiles' bins; a bin is
//     thus in global submission order
//   tiles, taken in turn by the workers         tile_raster.cpp (depth + id pass)
//     (WorkerPool, an atomic counter): the     draw_setup.cpp (its set-ups, in
//     tile's triangles in bin order, set up      SIMD batches; depth planes:
//     16 at a time, then                         depth_plane.h)
//     8 x 8 sample blocks with trivial accept / tile_shade.cpp (shading)
//     reject (a triangle inside one block:     pixel_resolve.cpp (the outputs)
//     its box only), depth (1/w) and entry per alpha_cutout.cpp (a material's
//     sample; then each covered sample shaded    cut-out, sample by sample)
//     once (supersampled: each triangle once   sample_weights.h (barycentrics,
//     a pixel) and every pixel's N x N           texture reads of both passes)
//     samples reduced into the outputs         specular_light.cpp (highlights)
//
// Which thread touches what: the vertex and set-up chunks write only their
// own vertices, their own entry lists, pieces and tile counts; the scatter
// writes only its chunk's precomputed slots of the bins; a tile's worker
// writes only its own tile scratch (depth, entry) and the output pixels of
// its tile (tiles are whole pixels: their side is a multiple of 16). Meshes,
// slots and FrameSetup are read-only while workers run.
//
// Number ranges: sample coordinates of drawn corners lie within the guard
// band |x|, |y| <= 2^21 samples (the frame is at most 2^20 samples a side);
// corners outside it or behind the near plane are clipped in homogeneous
// space (double) first, so fixed-point corners fit in 30 bits and the edge
// functions (int64) in 62 bits. The fill rule is GL's top-left one with
// sample centres at +0.5; every edge test is exact integer arithmetic.
// Depth is 1/w of the triangle's own plane (its unsnapped camera-space
// corners) on each sample's ray, as a sum of the exact edge functions'
// terms float(E_i) * k_i in a fixed order (depth_plane.h): the same bits
// whatever the tile, thread or traversal.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "parallel/worker_pool.h"
#include "world3d/mesh_renderer.h"

namespace world3d::mesh {

constexpr int32_t kSubBits = 8;
constexpr int32_t kSub = 1 << kSubBits;
constexpr double kGuard = 2097152.0;          // 2^21 samples
constexpr int32_t kClipMark = INT32_MIN;      // fixed X of a corner to clip
constexpr uint32_t kPieceBit = 0x80000000u;   // bin entry: a clipped piece
constexpr uint32_t kNoEntry = 0xFFFFFFFFu;
constexpr int32_t kBlock = 8;                 // samples a block side
constexpr std::size_t kVertexChunk = 1 << 14;
constexpr std::size_t kTriangleChunk = 1 << 15;

struct MeshSlot {
  std::shared_ptr<const TTriangleMesh> mesh;
  TMeshTransform transform;
  int32_t id = 0;
  uint32_t firstTriangle = 0;  // global triangle number of its triangle 0
  uint32_t firstVertex = 0;
};

// A slot's model -> camera map this frame: C = a p + b, normals by n
// (the inverse transpose of a, rows unnormalised).
struct SlotFrame {
  double a[3][3];
  double b[3];
  double n[3][3];
};

// The frame's constants, made once by Render.
struct FrameSetup {
  int32_t width = 0, height = 0, factor = 1;
  int32_t samplesX = 0, samplesY = 0;
  int32_t tile = 64, tilesX = 0, tilesY = 0;
  double fx = 0, fy = 0, cx = 0, cy = 0, nearW = 0;  // in samples
  // TMeshCamera::Orthographic: every corner's homogeneous w is 1 (the
  // projection divides by nothing, attributes interpolate affinely), and a
  // sample's depth key is its camera-space Z (-depth, larger is nearer, as
  // 1/w is in perspective), affine on the sample grid too.
  bool ortho = false;
  float light[3] = {0, 0, 0};  // camera space: a position, or a direction at infinity
  bool lightAtInfinity = false;
  float ambient = 0, diffuse = 0;
  TMeshShading shading = TMeshShading::Gouraud;
  const TMeshLevelColoring* coloring = nullptr;  // TMeshRenderer::LevelColoring
  bool textures = true;                          // TMeshRenderer::Textures
  bool cullBackFaces = true;
  // Some held mesh has a material with a surface (a colour factor, a
  // cut-out, two sides or a highlight): its triangles are looked up where
  // a stage needs them, and they take the plain forms (alpha_cutout.h,
  // tile_shade.cpp). Without one no stage looks a material up.
  bool materials = false;
  bool overColor = false;  // TMeshRenderer::DrawOverColor
  // Supersampled, and TMeshRenderer::ShadeEverySample off: each triangle
  // shaded once per pixel (tile_shade.cpp), depth and coverage per sample.
  bool shadePerPixel = false;
  // Vertex normals kept in camera space (VertexScratch nx, ny, nz): Phong's,
  // and Gouraud's when the Normal output is asked for or materials are
  // (a highlight or a back side needs them).
  bool vertexNormals = false;
  uint32_t background = 0;
};

// Per-vertex results, all meshes one after another (structure of arrays).
struct VertexScratch {
  std::vector<float> x, y, z;    // camera space
  std::vector<int32_t> sx, sy;   // 24.8 samples, or sx = kClipMark
  std::vector<float> level;      // Gouraud: light level 0..255
  std::vector<float> nx, ny, nz; // Phong (and vertexNormals): unit camera-space normal
};

// A part of a clipped triangle: its corners in fixed point, their w and
// their barycentric coordinates in the whole triangle.
struct Piece {
  std::array<int32_t, 3> x, y;
  std::array<float, 3> w;
  std::array<std::array<float, 3>, 3> bary;
  uint32_t triangle;  // global number
};

// A triangle (or piece) that covers samples, and its tiles.
struct Visible {
  uint32_t entry;  // global triangle, or kPieceBit | piece number in the chunk
  uint16_t tx0, ty0, tx1, ty1;
};

struct ChunkScratch {
  std::vector<Visible> visible;
  std::vector<Piece> pieces;
  std::vector<uint32_t> tileCounts;
  uint32_t pieceBase = 0;  // global number of its first piece
};

// A worker's tile: per sample the nearest 1/w and the bin position (in the
// tile's bin) of its triangle; the set-ups of the bin's first
// kSetupCache triangles, kept from the depth pass for the shading pass
// (beyond them the shading pass sets a triangle up again).
constexpr std::size_t kSetupCache = 4096;
struct TriangleSetup;
struct TileScratch {
  std::vector<float> invW;
  std::vector<uint32_t> entry;  // bin position, or kNoEntry
  std::vector<uint32_t> color;  // shaded colour (RGB) of each covered sample
  // Shaded once per pixel, the colour alone asked for: each pixel's colour
  // where its samples are of one triangle (tile_shade.cpp), else a mark.
  std::vector<uint32_t> pixelColor;
  std::vector<TriangleSetup> setups;
  std::vector<uint8_t> setupOk;
};

struct FrameScratch {
  VertexScratch vertices;
  std::vector<ChunkScratch> chunks;
  std::vector<Piece> pieces;          // all chunks' pieces, in chunk order
  std::vector<uint32_t> binStart;     // tiles + 1
  std::vector<uint32_t> chunkOffsets; // chunk-major: chunks x tiles write positions
  std::vector<uint32_t> bins;
  std::vector<TileScratch> tiles;     // one per worker
  std::size_t Bytes() const;
};

// What the stages read: the frame's constants, meshes and scratch.
struct FrameContext {
  const FrameSetup* setup;
  const std::vector<MeshSlot>* slots;
  const std::vector<SlotFrame>* slotFrames;
  FrameScratch* scratch;
  uint32_t triangles = 0;  // in all slots
  uint32_t vertices = 0;
  uint16_t* coverCount = nullptr;  // test hook: covered count per sample
  bool plain = false;  // test hook: the plain forms (vertex_project.h, vertex_light.h,
                       // bin_setup.h, draw_setup.h, depth_rows.h, tile_shade.cpp,
                       // pixel_resolve.h)
  const MeshSlot& SlotOfTriangle(uint32_t triangle) const;
};

// A triangle made ready for its tile: corners in set-up order (front face,
// positive area), edge functions and the 1/w weights.
struct TriangleSetup {
  uint32_t entry;
  std::array<int64_t, 3> x, y;   // fixed point
  std::array<int64_t, 3> c;      // E_i at sample (0, 0)
  std::array<int64_t, 3> stepX;  // E_i change per sample along X
  std::array<int64_t, 3> stepY;
  std::array<int64_t, 3> bias;   // 0 where E_i == 0 is inside, else 1
  std::array<float, 3> k;        // (1 / w_i) / area: the attributes' perspective weights
  std::array<float, 3> depthK;   // the depth weights of the triangle's plane (depth_plane.h)
  std::array<uint8_t, 3> corner; // original corner of set-up corner i (unclipped)
  int32_t x0, y0, x1, y1;        // sample box, inclusive, within the frame
  const Piece* piece;            // or null
  uint32_t triangle;             // global
  float flatLevel;               // flat shading: the triangle's light level (else unset)

  // Whether the triangle is seen from its back (drawn because back faces
  // are, or its material has two sides): its corners kept in order.
  bool Back() const { return corner[1] == 1; }
  // E_i at sample (sx, sy), and whether the sample is inside (every
  // E_i - bias_i >= 0).
  int64_t Edge(int i, int64_t sx, int64_t sy) const { return c[i] + sx * stepX[i] + sy * stepY[i]; }
  bool Covers(int64_t sx, int64_t sy) const {
    return Edge(0, sx, sy) >= bias[0] && Edge(1, sx, sy) >= bias[1] && Edge(2, sx, sy) >= bias[2];
  }
};

// The material of global triangle `triangle` of `slot`, where the frame
// looks materials up (FrameSetup::materials), else null.
inline const TMeshMaterial* FrameMaterial(const FrameSetup& s, const MeshSlot& slot,
                                          uint32_t triangle) {
  return s.materials ? slot.mesh->MaterialOf(triangle - slot.firstTriangle) : nullptr;
}
// What sets FrameSetup::materials: a colour factor other than white, a
// cut-out, two sides or a highlight.
inline bool MaterialHasSurface(const TMeshMaterial& m) {
  const auto& f = m.BaseColorFactor;
  return f[0] != 1.0f || f[1] != 1.0f || f[2] != 1.0f || m.CutsOut() || m.DoubleSided ||
         m.HasSpecular();
}
inline bool DrawsBothSides(const TMeshMaterial* material) {
  return material != nullptr && material->DoubleSided;
}

// vertex_stage.cpp
// The light level of mesh_renderer.h at camera-space point p with normal n
// (any length; zero gives Ambient).
float LightLevel(const FrameSetup& s, float nx, float ny, float nz, float px, float py,
                 float pz);
// The triangle of global vertices vertex[0..2] as flat shading lights it,
// camera space: its face normal (unnormalised, times sign: -1 turns it to
// its back; exact either way) and its centroid.
struct FacePoint {
  float nx, ny, nz, px, py, pz;
};
FacePoint FacePointOf(const VertexScratch& v, const uint32_t vertex[3], float sign);
// The flat light level of the triangle: the level of its FacePointOf.
float FlatLightLevel(const FrameSetup& s, const VertexScratch& v, const uint32_t vertex[3],
                     float sign = 1.0f);
void TransformVertices(const FrameContext& frame, std::size_t begin, std::size_t end);
// triangle_setup.cpp
// What a set-up is for. Binning: the set-up pass's rejection, where a box
// of a few samples is also tested sample by sample (the tiles need not
// repeat it), and the sample box; the depth weights k are left unset, as
// their divisions are a large part of a small triangle's set-up. Drawing:
// everything a tile reads.
enum class SetupFor { Binning, Drawing };
// Sets up corners already in fixed point; false when the triangle is
// culled, has no area or covers no sample. Drawing takes the depth plane
// of the whole triangle (depth_plane.h); without one the depth weights
// are the corners' own 1/w.
struct DepthPlane;
// bothSides: a back face is kept whatever cullBackFaces says (a material
// with two sides).
bool SetupCorners(const FrameSetup& setup, const std::array<int32_t, 3>& x,
                  const std::array<int32_t, 3>& y, const std::array<float, 3>& w,
                  TriangleSetup& out, SetupFor purpose = SetupFor::Drawing,
                  const DepthPlane* plane = nullptr, bool bothSides = false);
bool SetupEntry(const FrameContext& frame, uint32_t entry, TriangleSetup& out);
void SetupChunk(const FrameContext& frame, std::size_t chunk);
void BinOffsets(const FrameContext& frame, std::size_t chunks);
void Scatter(const FrameContext& frame, std::size_t chunk);
// tile_raster.cpp: the depth and entry pass of tile `tile` into `tiles`.
void RasterTile(const FrameContext& frame, int32_t tile, TileScratch& scratch);
// tile_shade.cpp: shading, reduction and outputs of the tile (pixel_resolve.h).
void ShadeTile(const FrameContext& frame, int32_t tile, TileScratch& scratch,
               const TMeshFrameOutputs& outputs);

// A double as a float, beyond the float range as an infinity (a plain
// conversion of such a value is undefined behaviour).
inline float ToFloat(double v) {
  if (v > 3.4028234663852886e38) return std::numeric_limits<float>::infinity();
  if (v < -3.4028234663852886e38) return -std::numeric_limits<float>::infinity();
  return float(v);  // NaN stays NaN
}

inline int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace world3d::mesh
