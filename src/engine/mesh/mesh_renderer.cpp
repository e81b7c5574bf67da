// TMeshRenderer: settings checked, the frame's constants made, the scratch
// sized, and the stages of mesh_raster.h run on the pool.
#include "world3d/mesh_renderer.h"

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/mesh/mesh_raster.h"
#include "engine/mesh/raster_hooks.h"
#include "parallel/chunked_run.h"
#include "parallel/thread_count.h"

namespace world3d {

// What lives from one Render to the next. slotFrames matches slots index for index and is refilled
// by each Render, while scratch and pool are kept so that memory and threads are reused.
struct TMeshRenderer::Impl {
  std::vector<mesh::MeshSlot> slots;
  std::vector<mesh::SlotFrame> slotFrames;
  mesh::FrameScratch scratch;
  std::unique_ptr<WorkerPool> pool;

  // Runs work(index, worker) for index in [0, count), indices taken in turn.
  template <class Work>
  void Parallel(std::size_t count, Work&& work) {
    // Without a pool the calling thread acts as worker 0, so per-worker scratch needs at least one
    // element.
    if (!pool || pool->Threads() == 1 || count <= 1) {
      for (std::size_t i = 0; i < count; ++i) work(i, 0);
      return;
    }
    // The atomic add gives an index to one worker alone, and relaxed order is enough because the
    // counter carries no other data. Each worker stops at its first index past the end: 3 items on
    // 2 workers leave the counter at 5.
    std::atomic<std::size_t> next{0};
    pool->Run([&](int32_t worker) {
      for (;;) {
        const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
        if (i >= count) return;
        work(i, worker);
      }
    });
  }
};

namespace {

// Always throws, so code after a failed check can rely on the condition it tested.
void Fail(const std::string& what) { throw std::invalid_argument("TMeshRenderer: " + what); }

// The test hooks of this thread's Renders (raster_hooks.h): read once at the
// start of each, on the calling thread.
struct RenderHooks {
  uint16_t* coverCount = nullptr;
  bool plain = false;
};
// Per thread, so a hook set around one Render can't change a Render running on another thread.
// Pool workers would see their own unset copy, which is why Render copies the values into the
// FrameContext.
thread_local RenderHooks tHooks;

// A test hook's setting for one Render, put back however it ends.
template <class T>
class HookFor {
 public:
  // The old value is saved before the new one is written, and the destructor restores it even when
  // Render throws. Copying is deleted because a second object would restore the setting again at
  // another time.
  HookFor(T& setting, T value) : setting_(setting), before_(setting) { setting_ = value; }
  ~HookFor() { setting_ = before_; }
  HookFor(const HookFor&) = delete;
  HookFor& operator=(const HookFor&) = delete;

 private:
  T& setting_;
  T before_;
};

bool Finite(const TMeshTransform& t) {
  for (const auto& row : t.M) {
    for (double v : row) {
      if (!std::isfinite(v)) return false;
    }
  }
  return true;
}

// Gives each slot its first global number as a running total in slot order: meshes of 10 and 5
// triangles start at 0 and 10. The narrowing casts hold because AddMesh has already bounded the
// totals.
void Renumber(std::vector<mesh::MeshSlot>& slots) {
  uint64_t triangles = 0, vertices = 0;
  for (mesh::MeshSlot& slot : slots) {
    slot.firstTriangle = uint32_t(triangles);
    slot.firstVertex = uint32_t(vertices);
    triangles += slot.mesh->TriangleCount();
    vertices += slot.mesh->VertexCount();
  }
}

}  // namespace

std::size_t mesh::FrameScratch::Bytes() const {
  std::size_t bytes = 0;
  // Capacity rather than size is counted, so memory kept from a larger frame still shows. For an
  // empty vector v[0] is not evaluated, as it stands inside sizeof.
  auto add = [&](const auto& v) { bytes += v.capacity() * sizeof(v[0]); };
  add(vertices.x), add(vertices.y), add(vertices.z), add(vertices.sx), add(vertices.sy);
  add(vertices.level), add(vertices.nx), add(vertices.ny), add(vertices.nz);
  add(chunks);
  // The line above counts the chunk structs themselves; the vectors inside them own separate
  // memory and are added here.
  for (const ChunkScratch& c : chunks) add(c.visible), add(c.pieces), add(c.tileCounts);
  add(pieces), add(binStart), add(chunkOffsets), add(bins), add(tiles);
  for (const TileScratch& t : tiles) {
    add(t.invW), add(t.entry), add(t.color), add(t.setups), add(t.setupOk);
  }
  return bytes;
}

TMeshRenderer::TMeshRenderer() : impl_(std::make_unique<Impl>()) {}
TMeshRenderer::~TMeshRenderer() = default;

std::size_t TMeshRenderer::AddMesh(std::shared_ptr<const TTriangleMesh> AMesh,
                                   const TMeshTransform& ATransform, int32_t AMeshId) {
  if (!AMesh) Fail("AddMesh: no mesh");
  if (!Finite(ATransform)) Fail("AddMesh: a transform entry is not finite");
  // Totals are summed in 64 bits and tested before the slot is added, so a refused mesh leaves the
  // renderer as it was.
  uint64_t triangles = AMesh->TriangleCount(), vertices = AMesh->VertexCount();
  for (const mesh::MeshSlot& slot : impl_->slots) {
    triangles += slot.mesh->TriangleCount();
    vertices += slot.mesh->VertexCount();
  }
  // Keeps global triangle numbers below kPieceBit, the top bit that marks a clipped piece in a bin
  // entry.
  if (triangles > 0x7FFFFFFFull) Fail("AddMesh: more than 2^31 - 1 triangles held in all");
  if (vertices > 0xFFFFFFFFull) Fail("AddMesh: more than 2^32 - 1 vertices held in all");
  // The two zeros are placeholders until Renumber fills in the slot's first triangle and vertex.
  impl_->slots.push_back({std::move(AMesh), ATransform, AMeshId, 0, 0});
  Renumber(impl_->slots);
  return impl_->slots.size() - 1;
}

void TMeshRenderer::SetTransform(std::size_t ASlot, const TMeshTransform& ATransform) {
  if (ASlot >= impl_->slots.size()) Fail("SetTransform: no such slot");
  if (!Finite(ATransform)) Fail("SetTransform: a transform entry is not finite");
  // The mesh stays the same, so the global numbering holds and Renumber isn't needed; the next
  // Render derives the camera maps afresh.
  impl_->slots[ASlot].transform = ATransform;
}

void TMeshRenderer::ClearMeshes() { impl_->slots.clear(); }
std::size_t TMeshRenderer::MeshCount() const { return impl_->slots.size(); }
std::size_t TMeshRenderer::ScratchBytes() const { return impl_->scratch.Bytes(); }

// Checks the settings first, so a refused one throws before scratch or outputs are resized. After
// that come the frame's constants, the storage and the parallel stages, each of which finishes
// before the next begins.
void TMeshRenderer::Render(int32_t AWidth, int32_t AHeight, const TMeshFrameOutputs& AOutputs) {
  using namespace mesh;
  const int32_t n = Supersampling;
  if (n != 1 && n != 2 && n != 4 && n != 8 && n != 16) {
    Fail("Supersampling " + std::to_string(n) + " is not 1, 2, 4, 8 or 16");
  }
  if (AWidth < 1 || AHeight < 1 || AWidth > 65536 || AHeight > 65536) {
    Fail("frame " + std::to_string(AWidth) + " x " + std::to_string(AHeight) +
         " is not 1 to 65536 a side");
  }
  if (int64_t(AWidth) * n > (1 << 20) || int64_t(AHeight) * n > (1 << 20)) {
    Fail("frame times Supersampling is more than 2^20 samples a side");
  }
  const TMeshCamera& cam = Camera;
  for (const auto& row : cam.Rotation) {
    for (double v : row) {
      if (!std::isfinite(v)) Fail("Camera.Rotation is not finite");
    }
  }
  for (double v : cam.Position) {
    if (!std::isfinite(v)) Fail("Camera.Position is not finite");
  }
  for (double v : LightPosition) {
    if (!std::isfinite(v)) Fail("LightPosition is not finite");
  }
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // as well.
  if (!(cam.Fx > 0.0) || !(cam.Fy > 0.0) || !std::isfinite(cam.Fx) || !std::isfinite(cam.Fy)) {
    Fail("Camera.Fx and Fy must be finite and positive");
  }
  if (!std::isfinite(cam.Cx) || !std::isfinite(cam.Cy) || std::fabs(cam.Cx) > 1e7 ||
      std::fabs(cam.Cy) > 1e7) {
    Fail("Camera.Cx and Cy must be finite, at most 1e7");
  }
  if (!(cam.Near > 0.0) || !std::isfinite(cam.Near)) Fail("Camera.Near must be finite and positive");
  if (TileSize < 1 || TileSize > 1024) Fail("TileSize must be 1 to 1024");
  // Drawing over an image needs its present pixels, so a wrong size is an error here, whereas
  // without DrawOverColor the image is simply resized further down.
  if (AOutputs.Color && DrawOverColor &&
      (AOutputs.Color->Width() != AWidth || AOutputs.Color->Height() != AHeight)) {
    Fail("DrawOverColor: Color is " + std::to_string(AOutputs.Color->Width()) + " x " +
         std::to_string(AOutputs.Color->Height()) + ", not the frame's size");
  }

  Impl& im = *impl_;
  FrameSetup s;
  s.width = AWidth;
  s.height = AHeight;
  s.factor = n;
  s.samplesX = AWidth * n;
  s.samplesY = AHeight * n;
  // Rounds up to a multiple of 16, so 50 becomes 64. Every allowed supersampling factor divides
  // 16, hence a tile is made of whole pixels and two tiles never share one.
  s.tile = std::max(16, (TileSize + 15) / 16 * 16);
  // Rounded up so that a partly filled last tile is counted: 1000 samples with tiles of 64 need
  // 16.
  s.tilesX = (s.samplesX + s.tile - 1) / s.tile;
  s.tilesY = (s.samplesY + s.tile - 1) / s.tile;
  s.fx = cam.Fx * n;
  s.fy = cam.Fy * n;
  s.cx = cam.Cx * n;
  s.cy = cam.Cy * n;
  s.nearW = cam.Near;
  s.ortho = cam.Orthographic;
  const auto& R = cam.Rotation;
  for (int r = 0; r < 3; ++r) {
    double v = 0.0;
    for (int k = 0; k < 3; ++k) {
      // A light position is taken relative to the camera before it is rotated; a direction has no
      // place, so it is rotated alone.
      v += R[r][k] * (LightAtInfinity ? LightPosition[k] : LightPosition[k] - cam.Position[k]);
    }
    s.light[r] = ToFloat(v);
  }
  s.lightAtInfinity = LightAtInfinity;
  s.ambient = Ambient;
  s.diffuse = Diffuse;
  s.shading = Shading;
  s.coloring = LevelColoring.get();
  s.textures = Textures;
  s.cullBackFaces = CullBackFaces;
  // One such material in any slot turns the lookups on for the whole frame.
  for (const MeshSlot& slot : impl_->slots) {
    for (const TMeshMaterial& material : slot.mesh->Materials()) {
      s.materials = s.materials || MaterialHasSurface(material);
    }
  }
  s.overColor = DrawOverColor && AOutputs.Color != nullptr;
  s.shadePerPixel = Supersampling > 1 && !ShadeEverySample;
  s.vertexNormals = Shading == TMeshShading::Phong ||
                    (Shading == TMeshShading::Gouraud && (AOutputs.Normal || s.materials));
  s.background = Background & 0xFFFFFFu;

  // Per slot: camera-space maps.
  im.slotFrames.resize(im.slots.size());
  for (std::size_t i = 0; i < im.slots.size(); ++i) {
    const auto& M = im.slots[i].transform.M;
    SlotFrame& f = im.slotFrames[i];
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        double v = 0.0;
        for (int k = 0; k < 3; ++k) v += R[r][k] * M[k][c];
        f.a[r][c] = v;
      }
      double b = 0.0;
      // The camera's position is subtracted before the rotation, so b is the model origin as seen
      // from the camera.
      for (int k = 0; k < 3; ++k) b += R[r][k] * (M[k][3] - cam.Position[k]);
      f.b[r] = b;
    }
    // Cofactors of M (det * inverse transpose), signed so mirrors keep
    // their normals' sense, then turned by R.
    double cof[3][3];
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        // Taking the other rows and columns cyclically builds the cofactor's sign in, with no
        // separate alternating factor: r = 0, c = 1 gives M[1][2] * M[2][0] - M[1][0] * M[2][2].
        const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
        cof[r][c] = M[r1][c1] * M[r2][c2] - M[r1][c2] * M[r2][c1];
      }
    }
    const double det = M[0][0] * cof[0][0] + M[0][1] * cof[0][1] + M[0][2] * cof[0][2];
    // A mirror diag(-1, 1, 1) has cofactors diag(1, -1, -1) and determinant -1; the sign turns
    // them into diag(-1, 1, 1), its true inverse transpose. Leaving out the division by the
    // determinant changes lengths alone and avoids dividing by zero for a flattening transform.
    const double sign = det < 0.0 ? -1.0 : 1.0;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        double v = 0.0;
        for (int k = 0; k < 3; ++k) v += R[r][k] * cof[k][c];
        f.n[r][c] = sign * v;
      }
    }
  }

  uint64_t triangles = 0, vertices = 0;
  for (const MeshSlot& slot : im.slots) {
    triangles += slot.mesh->TriangleCount();
    vertices += slot.mesh->VertexCount();
  }
  const int32_t threads = ResolveThreads(Threads);
  // The pool is rebuilt when the resolved thread count changes, the old one being destroyed before
  // the new one starts. With one thread there is no pool, and Parallel runs the work on the
  // calling thread.
  if (!im.pool || im.pool->Threads() != threads) {
    im.pool.reset();
    if (threads > 1) im.pool = std::make_unique<WorkerPool>(threads);
  }
  const int32_t workers = im.pool ? im.pool->Threads() : 1;

  // Scratch: kept from frame to frame, grown only.
  FrameScratch& sc = im.scratch;
  VertexScratch& v = sc.vertices;
  for (auto* a : {&v.x, &v.y, &v.z}) a->resize(vertices);
  v.sx.resize(vertices);
  v.sy.resize(vertices);
  if (Shading == TMeshShading::Gouraud) v.level.resize(vertices);
  if (s.vertexNormals) {
    for (auto* a : {&v.nx, &v.ny, &v.nz}) a->resize(vertices);
  }
  const std::size_t chunks = ChunksOf(std::size_t(triangles), kTriangleChunk);
  const std::size_t tiles = std::size_t(s.tilesX) * s.tilesY;
  // Never shrunk, since dropping elements would free their inner vectors. There may thus be more
  // chunks than this frame uses, so later stages are given the count.
  if (sc.chunks.size() < chunks) sc.chunks.resize(chunks);
  // Elements already there keep the last frame's counts, as resize sets just the added ones to
  // zero.
  for (std::size_t c = 0; c < chunks; ++c) sc.chunks[c].tileCounts.resize(tiles);
  if (sc.tiles.size() < std::size_t(workers)) sc.tiles.resize(workers);
  const std::size_t tileSamples = std::size_t(s.tile) * s.tile;
  for (TileScratch& t : sc.tiles) {
    t.invW.resize(tileSamples);
    t.entry.resize(tileSamples);
    if (AOutputs.Color) t.color.resize(tileSamples);
    // One element a pixel of the tile: a side of 64 samples at factor 4 gives 4096 / 16 = 256.
    if (AOutputs.Color && s.shadePerPixel) t.pixelColor.resize(tileSamples / (s.factor * s.factor));
  }
  if (AOutputs.Color && (AOutputs.Color->Width() != AWidth || AOutputs.Color->Height() != AHeight)) {
    AOutputs.Color->SetSize(AWidth, AHeight);
  }
  const std::size_t pixels = std::size_t(AWidth) * AHeight;
  if (AOutputs.Depth) AOutputs.Depth->resize(pixels);
  if (AOutputs.MeshId) AOutputs.MeshId->resize(pixels);
  if (AOutputs.FaceId) AOutputs.FaceId->resize(pixels);
  if (AOutputs.Alpha) AOutputs.Alpha->resize(pixels);
  if (AOutputs.Normal) AOutputs.Normal->resize(3 * pixels);

  FrameContext frame;
  // The context points at this call's local FrameSetup, so no stage may keep it after Render
  // returns.
  frame.setup = &s;
  frame.slots = &im.slots;
  frame.slotFrames = &im.slotFrames;
  frame.scratch = &sc;
  frame.triangles = uint32_t(triangles);
  frame.vertices = uint32_t(vertices);
  frame.coverCount = tHooks.coverCount;
  frame.plain = tHooks.plain;

  // A triangle may use vertices from several chunks, so the whole vertex stage must end before
  // set-up starts. The minimum cuts the last chunk short: with 40,000 vertices it ends there and
  // not at 49,152.
  im.Parallel(ChunksOf(std::size_t(vertices), kVertexChunk), [&](std::size_t c, int32_t) {
    TransformVertices(frame, c * kVertexChunk,
                      std::min<std::size_t>(vertices, (c + 1) * kVertexChunk));
  });
  im.Parallel(chunks, [&](std::size_t c, int32_t) { SetupChunk(frame, c); });
  // Needs the tile counts of every chunk, and must itself be done before Scatter writes to the
  // positions it works out.
  BinOffsets(frame, chunks);
  // Every worker's set-up cache holds the fullest bin's (up to kSetupCache).
  std::size_t fullest = 0;
  for (std::size_t t = 0; t < tiles; ++t) {
    // binStart has one element more than there are tiles, so the last tile's length can be read
    // the same way.
    fullest = std::max<std::size_t>(fullest, sc.binStart[t + 1] - sc.binStart[t]);
  }
  fullest = std::min(fullest, kSetupCache);
  for (TileScratch& t : sc.tiles) {
    if (t.setups.size() < fullest) t.setups.resize(fullest);
    if (t.setupOk.size() < fullest) t.setupOk.resize(fullest);
  }
  im.Parallel(chunks, [&](std::size_t c, int32_t) { Scatter(frame, c); });
  // Both passes of a tile run back to back on one worker, because shading reads the depth, entries
  // and set-ups just left in that worker's scratch, which its next tile reuses.
  im.Parallel(tiles, [&](std::size_t t, int32_t worker) {
    RasterTile(frame, int32_t(t), sc.tiles[worker]);
    ShadeTile(frame, int32_t(t), sc.tiles[worker], AOutputs);
  });
}

void mesh::RenderCoverage(TMeshRenderer& renderer, int32_t width, int32_t height,
                          std::vector<uint16_t>& counts) {
  // Starting from size_t keeps the product out of 32-bit arithmetic. A 4 x 2 frame at factor 2 has
  // 8 x 4 = 32 samples.
  const std::size_t samples = std::size_t(width) * renderer.Supersampling * height *
                              renderer.Supersampling;
  counts.assign(samples, 0);
  // The renderer gets a bare pointer into counts, so the vector must not be resized until Render
  // returns.
  const HookFor<uint16_t*> hook(tHooks.coverCount, counts.data());
  renderer.Render(width, height, {});
}

void mesh::RenderPlainForms(TMeshRenderer& renderer, int32_t width, int32_t height,
                            const TMeshFrameOutputs& outputs) {
  // The hook lasts for this one call, so later Renders on the thread go back to the setting in
  // force before it.
  const HookFor<bool> hook(tHooks.plain, true);
  renderer.Render(width, height, outputs);
}

}  // namespace world3d
