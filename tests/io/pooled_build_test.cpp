// The loader's build on a pool of threads against its one-thread build, bit
// for bit: meshes made here (a large triangle soup with every kind of face)
// and mesh files of every format read through the importer.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "io/build_on_threads.h"
#include "bridge/model_file.h"
#include "io/sample_mesh_files.h"
#include "io/sample_meshes.h"
#include "support/scratch_folder.h"

namespace world3d::testing {
namespace {

// A triangle soup as STL files hold one (every triangle with corners of its
// own), over a wavy grid, with quads (convex and concave), pentagons, faces
// without area, vertex colours, -0 beside +0 and vertices no face uses mixed
// in: about 50,000 faces, so every pass of the pooled build has several
// chunks.
ImportedMesh SoupMesh(bool colored) {
  ImportedMesh mesh;
  const int32_t side = 150;
  const auto height = [](int32_t r, int32_t c) { return double((r * 31 + c * 17) % 23) * 0.125; };
  const auto corner = [&](int32_t r, int32_t c) {
    mesh.Positions.push_back({c == 0 && r % 2 ? -0.0 : double(c), double(r), height(r, c)});
    if (colored) mesh.VertexColors.push_back(int32_t((r * 5 + c) % 3) * 0x402010);
    return uint32_t(mesh.Positions.size() - 1);
  };
  for (int32_t r = 0; r + 1 < side; ++r) {
    for (int32_t c = 0; c + 1 < side; ++c) {
      const uint32_t a = corner(r, c), b = corner(r, c + 1), d = corner(r + 1, c + 1),
                     e = corner(r + 1, c);
      switch ((r * side + c) % 7) {
        case 0:  // a convex quad
          mesh.Corners.insert(mesh.Corners.end(), {a, b, d, e});
          mesh.FaceSizes.push_back(4);
          break;
        case 1:  // a pentagon whose last corner repeats the first: kept whole
          mesh.Corners.insert(mesh.Corners.end(), {a, b, d, e, corner(r, c)});
          mesh.FaceSizes.push_back(5);
          break;
        case 2:  // a face without area, then a line
          mesh.Corners.insert(mesh.Corners.end(), {a, a, b, a, b});
          mesh.FaceSizes.insert(mesh.FaceSizes.end(), {3, 2});
          break;
        default:
          mesh.Corners.insert(mesh.Corners.end(), {a, b, d, corner(r, c), d, corner(r + 1, c)});
          mesh.FaceSizes.insert(mesh.FaceSizes.end(), {3, 3});
      }
    }
  }
  // A concave quad (an arrowhead) and a vertex no face uses.
  const uint32_t base = uint32_t(mesh.Positions.size());
  for (const PlacedPoint& p : Arrow) mesh.Positions.push_back({p.X, p.Y, p.Z - 5});
  mesh.Positions.push_back({1e3, 1e3, 1e3});
  if (colored) mesh.VertexColors.resize(mesh.Positions.size(), 0x808080);
  mesh.Corners.insert(mesh.Corners.end(), {base, base + 1, base + 2, base + 3});
  mesh.FaceSizes.push_back(4);
  mesh.Color = 0x336699;
  return mesh;
}

TEST(MeshModels, BuildsTheSameModelsOnAnyNumberOfThreads) {
  const ImportedMeshes cases[] = {
      {SoupMesh(false)},
      {SoupMesh(true), MeshOf(Pentagon, {{0, 1, 2, 3, 4}}, 0xFF0000)},
      {MeshOf(Square, {{0, 1, 2, 3}}),
       MeshOf({{0, 0, 0}, {2, 0, 0}, {1, 0.8, 0}, {2, 2, 0}, {0, 2, 0}}, {{0, 1, 2, 3, 4}})},
  };
  for (const ImportedMeshes& meshes : cases) ExpectSameBuildOnAnyThreads(meshes);
}

// A binary STL of a wavy 100 x 100 grid: 20,000 triangles, every one with
// corners of its own, as STL files store them.
std::string StlWavyGrid() {
  std::string bytes(80, ' ');
  const int32_t side = 100;
  Append<uint32_t>(bytes, uint32_t(side * side * 2));
  const auto corner = [&](int32_t r, int32_t c) {
    Append<float>(bytes, float(c));
    Append<float>(bytes, float(r));
    Append<float>(bytes, float((r * 7 + c * 13) % 5) * 0.25f);
  };
  for (int32_t r = 0; r < side; ++r) {
    for (int32_t c = 0; c < side; ++c) {
      for (int half = 0; half < 2; ++half) {
        for (int k = 0; k < 3; ++k) Append<float>(bytes, 0.0f);
        corner(r, c);
        if (half == 0) {
          corner(r, c + 1);
          corner(r + 1, c + 1);
        } else {
          corner(r + 1, c + 1);
          corner(r + 1, c);
        }
        Append<uint16_t>(bytes, 0);
      }
    }
  }
  return bytes;
}

TEST(ModelFile, BuildsLoadedFilesAlikeOnAnyNumberOfThreads) {
  const ScratchFolder folder;
  const auto write = [&](const std::string& name, const std::string& content) {
    const std::string path = folder.File(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
  };
  write("shapes.mtl", MtlShapes);
  const std::string files[] = {write("grid.stl", StlWavyGrid()), write("shapes.obj", ObjShapes),
                               write("colours.ply", PlyBinary()),
                               write("pentagon.off", OffPentagon),
                               write("two.gltf", GltfTwoNodes())};
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    ImportedMeshes meshes;
    std::string error;
    ASSERT_TRUE(ImportMeshFile(path, Plenty, meshes, error)) << error;
    ExpectSameBuildOnAnyThreads(meshes);
  }
}

}  // namespace
}  // namespace world3d::testing
