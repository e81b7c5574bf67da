// Fuzz target: the path from an imported scene to models. The importer's
// scene is built from the bytes as a file could leave it: meshes of any
// number of vertices with any coordinates (finite, huge, infinite, NaN),
// faces of any length whose indices lie inside, just outside or anywhere,
// vertex colours and materials with any channel values, and a node tree
// whose transforms and mesh numbers are anything. Collecting the meshes and
// building the models must either succeed or refuse with a reason; no model
// operation may ever be handed a face it reports a message for, and nothing
// may read or write outside an array, crash or hang.
#include <assimp/material.h>
#include <assimp/scene.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "bridge/mesh_models.h"
#include "engine/import/scene_meshes.h"
#include "world3d/message.h"

using namespace world3d;
using namespace world3d::fuzz;

namespace {

float AnyFloat(FuzzInput& in) { return in.Coordinate(16); }

// A corner index: mostly one of the vertices, sometimes just outside the
// list, sometimes anything.
unsigned AnyIndex(FuzzInput& in, unsigned vertices) {
  if (in.IntInRange(0, 7) == 0) return unsigned(in.AnyInt(int32_t(vertices)));
  return unsigned(in.IntInRange(0, int32_t(vertices)));
}

aiMesh* AnyMesh(FuzzInput& in, unsigned materials) {
  auto* mesh = new aiMesh();
  mesh->mNumVertices = unsigned(in.IntInRange(0, 24));
  mesh->mVertices = new aiVector3D[mesh->mNumVertices];
  for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
    mesh->mVertices[i] = aiVector3D(AnyFloat(in), AnyFloat(in), AnyFloat(in));
  }
  if (in.Bool()) {
    mesh->mColors[0] = new aiColor4D[mesh->mNumVertices];
    for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
      mesh->mColors[0][i] = aiColor4D(AnyFloat(in), AnyFloat(in), AnyFloat(in), 1.0f);
    }
  }
  mesh->mNumFaces = unsigned(in.IntInRange(0, 12));
  mesh->mFaces = new aiFace[mesh->mNumFaces];
  for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
    aiFace& face = mesh->mFaces[f];
    face.mNumIndices = unsigned(in.IntInRange(0, 9));
    face.mIndices = new unsigned[face.mNumIndices];
    for (unsigned k = 0; k < face.mNumIndices; ++k) {
      face.mIndices[k] = AnyIndex(in, mesh->mNumVertices);
    }
  }
  mesh->mMaterialIndex = AnyIndex(in, materials);
  return mesh;
}

aiMaterial* AnyMaterial(FuzzInput& in) {
  auto* material = new aiMaterial();
  if (in.Bool()) {
    const aiColor4D diffuse(AnyFloat(in), AnyFloat(in), AnyFloat(in), 1.0f);
    material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
  }
  return material;
}

aiMatrix4x4 AnyTransform(FuzzInput& in) {
  aiMatrix4x4 m;  // identity
  if (in.Bool()) return m;
  float* cells[] = {&m.a1, &m.a2, &m.a3, &m.a4, &m.b1, &m.b2, &m.b3, &m.b4,
                    &m.c1, &m.c2, &m.c3, &m.c4};
  for (float* cell : cells) *cell = in.Bool() ? *cell : AnyFloat(in);
  return m;
}

// A node with its meshes and up to three children, `depth` levels deep.
aiNode* AnyNode(FuzzInput& in, unsigned meshes, int depth) {
  auto* node = new aiNode();
  node->mTransformation = AnyTransform(in);
  node->mNumMeshes = unsigned(in.IntInRange(0, 3));
  node->mMeshes = new unsigned[node->mNumMeshes];
  for (unsigned i = 0; i < node->mNumMeshes; ++i) node->mMeshes[i] = AnyIndex(in, meshes);
  const unsigned children = depth > 0 ? unsigned(in.IntInRange(0, 3)) : 0;
  if (children > 0) {
    node->mNumChildren = children;
    node->mChildren = new aiNode*[children];
    for (unsigned i = 0; i < children; ++i) {
      node->mChildren[i] = AnyNode(in, meshes, depth - 1);
      node->mChildren[i]->mParent = node;
    }
  }
  return node;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    // A message means a model operation met a face the conversion should
    // have left out.
    SetMessageHandler([](const std::string&) { std::abort(); });
    return true;
  }();
  (void)quiet;
  FuzzInput in(data, size);
  aiScene scene;
  scene.mNumMaterials = unsigned(in.IntInRange(0, 2));
  scene.mMaterials = new aiMaterial*[scene.mNumMaterials];
  for (unsigned i = 0; i < scene.mNumMaterials; ++i) scene.mMaterials[i] = AnyMaterial(in);
  scene.mNumMeshes = unsigned(in.IntInRange(0, 3));
  scene.mMeshes = new aiMesh*[scene.mNumMeshes];
  for (unsigned i = 0; i < scene.mNumMeshes; ++i) {
    scene.mMeshes[i] = AnyMesh(in, scene.mNumMaterials);
  }
  if (in.Bool()) scene.mRootNode = AnyNode(in, scene.mNumMeshes, 3);

  // A budget of 64 MB: the scenes here are small, but a tree placing a mesh
  // many times must meet it.
  const LoadBudget budget{64u << 20};
  ImportedMeshes meshes;
  std::string error;
  const UpAxis up = in.Bool() ? UpAxis::Y : UpAxis::Z;
  if (!CollectSceneMeshes(scene, up, budget, meshes, error)) return 0;
  ModelList models;
  BuildModels(meshes, 400.0, models, error);
  return 0;
}
