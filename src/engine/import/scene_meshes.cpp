// The importer's scene walked node by node, its meshes copied out in the
// renderer's frame. Transforms are composed and applied in long double and
// each coordinate is rounded to double once, when it is stored.
#include "engine/import/scene_meshes.h"

#include "engine/import/material_surface.h"

#include <assimp/material.h>
#include <assimp/scene.h>
#include <assimp/texture.h>

#include <array>
#include <map>
#include <memory>
#include <cmath>
#include <utility>
#include <vector>

namespace world3d {

namespace {

// The upper three rows of a node transform (the bottom row of a mesh
// transform is 0 0 0 1; a projective one is not drawn as such).
struct Affine {
  std::array<std::array<long double, 4>, 3> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
};

Affine AffineOf(const aiMatrix4x4& t) {
  Affine a;
  a.m = {{{t.a1, t.a2, t.a3, t.a4}, {t.b1, t.b2, t.b3, t.b4}, {t.c1, t.c2, t.c3, t.c4}}};
  return a;
}

// parent * child: the child's frame placed in the parent's.
Affine Compose(const Affine& parent, const Affine& child) {
  Affine r;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      long double sum = col == 3 ? parent.m[row][3] : 0.0L;
      for (int k = 0; k < 3; ++k) sum += parent.m[row][k] * child.m[k][col];
      r.m[row][col] = sum;
    }
  }
  return r;
}

// The file's point placed by the transform and turned so that the file's
// up axis points up on screen (the renderer's Y points down) and the file's
// front faces the camera: a rotation, so windings and normals keep their sense.
// Right, up and away from the viewer are the file's X, Y, -Z for Y up; X, Z,
// Y for Z up; and Y, X, Z for X up (the Z-up turn with the axes taken one
// step round).
PlacedPoint PlacePoint(const Affine& a, const aiVector3D& p, UpAxis up) {
  long double q[3];
  for (int row = 0; row < 3; ++row) {
    q[row] = a.m[row][0] * p.x + a.m[row][1] * p.y + a.m[row][2] * p.z + a.m[row][3];
  }
  switch (up) {
    case UpAxis::X: return {double(q[1]), double(-q[0]), double(q[2])};
    case UpAxis::Y: return {double(q[0]), double(-q[1]), double(-q[2])};
    case UpAxis::Z: break;
  }
  return {double(q[0]), double(-q[2]), double(q[1])};
}

// The file's normal turned by the transform's cofactor matrix (its linear
// part's inverse transpose times its determinant: a normal stays
// perpendicular to the placed surface and keeps the side a mirroring
// transform gives the face's winding), then by the same up-axis turn as
// the points.
PlacedPoint PlaceNormal(const Affine& a, const aiVector3D& n, UpAxis up) {
  const auto cross = [&](int r, int s, int k) {
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    return a.m[r][i] * a.m[s][j] - a.m[r][j] * a.m[s][i];
  };
  long double q[3];
  for (int row = 0; row < 3; ++row) {
    const int r = (row + 1) % 3, s = (row + 2) % 3;
    q[row] = cross(r, s, 0) * n.x + cross(r, s, 1) * n.y + cross(r, s, 2) * n.z;
  }
  switch (up) {
    case UpAxis::X: return {double(q[1]), double(-q[0]), double(q[2])};
    case UpAxis::Y: return {double(q[0]), double(-q[1]), double(-q[2])};
    case UpAxis::Z: break;
  }
  return {double(q[0]), double(-q[2]), double(q[1])};
}

int32_t ColorOf(const aiColor4D& c) {
  return int32_t(ChannelByte(c.r)) << 16 | int32_t(ChannelByte(c.g)) << 8 | ChannelByte(c.b);
}

// The material's diffuse colour; the default when it has none or is the
// stand-in the importer adds to files without materials.
int32_t MaterialColor(const aiScene& scene, unsigned index, int32_t fallback) {
  if (index >= scene.mNumMaterials || scene.mMaterials == nullptr) return fallback;
  const aiMaterial* material = scene.mMaterials[index];
  if (material == nullptr) return fallback;
  aiString name;
  if (material->Get(AI_MATKEY_NAME, name) == aiReturn_SUCCESS &&
      name == aiString(AI_DEFAULT_MATERIAL_NAME)) {
    return fallback;
  }
  aiColor4D diffuse;
  if (material->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) != aiReturn_SUCCESS) return fallback;
  return ColorOf(diffuse);
}

struct Placement {
  unsigned Mesh = 0;
  Affine Transform;
};

bool CollectPlacements(const aiScene& scene, std::vector<Placement>& placements,
                       std::string& error) {
  if (scene.mRootNode == nullptr) {
    // No node tree: every mesh once, where it stands.
    for (unsigned i = 0; i < scene.mNumMeshes; ++i) placements.push_back({i, Affine{}});
    return true;
  }
  // An explicit stack, so a deep hierarchy cannot exhaust the call stack.
  std::vector<std::pair<const aiNode*, Affine>> pending{
      {scene.mRootNode, AffineOf(scene.mRootNode->mTransformation)}};
  while (!pending.empty()) {
    const auto [node, transform] = pending.back();
    pending.pop_back();
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
      const unsigned mesh = node->mMeshes[i];
      if (mesh >= scene.mNumMeshes) {
        error = "a node names mesh " + std::to_string(mesh) + " of " +
                std::to_string(scene.mNumMeshes);
        return false;
      }
      placements.push_back({mesh, transform});
    }
    for (unsigned i = node->mNumChildren; i-- > 0;) {
      const aiNode* child = node->mChildren[i];
      if (child != nullptr) {
        pending.push_back({child, Compose(transform, AffineOf(child->mTransformation))});
      }
    }
  }
  return true;
}

// Faces the mesh will have once larger polygons are split into triangles.
uint64_t FacesAfterSplit(const aiMesh& mesh) {
  uint64_t faces = 0;
  for (unsigned i = 0; i < mesh.mNumFaces; ++i) {
    const unsigned n = mesh.mFaces[i].mNumIndices;
    faces += n < 3 ? 0 : n <= 4 ? 1 : n - 2;
  }
  return faces;
}

bool CheckArrays(const aiMesh* mesh, unsigned index, std::string& error) {
  const std::string which = "mesh " + std::to_string(index);
  if (mesh == nullptr) {
    error = which + " is missing";
    return false;
  }
  if ((mesh->mNumVertices > 0 && mesh->mVertices == nullptr) ||
      (mesh->mNumFaces > 0 && mesh->mFaces == nullptr)) {
    error = which + " lacks its vertex or face list";
    return false;
  }
  for (unsigned i = 0; i < mesh->mNumFaces; ++i) {
    if (mesh->mFaces[i].mNumIndices > 0 && mesh->mFaces[i].mIndices == nullptr) {
      error = which + " face " + std::to_string(i) + " lacks its corners";
      return false;
    }
  }
  return true;
}

TTextureWrap WrapOf(int mode) {
  switch (mode) {
    case aiTextureMapMode_Clamp:
    case aiTextureMapMode_Decal: return TTextureWrap::Clamp;
    case aiTextureMapMode_Mirror: return TTextureWrap::Mirror;
    default: return TTextureWrap::Repeat;
  }
}

// The embedded images already copied, by the importer's texture: meshes
// naming one share its copy.
struct EmbeddedImages {
  std::map<const aiTexture*, std::shared_ptr<const std::vector<uint8_t>>> files;
  std::map<const aiTexture*, std::shared_ptr<const TTexture>> texels;
};

// The material's base colour image (glTF's base colour, else the diffuse
// one): a file's name, or an embedded image's bytes or texels.
void CopyMaterialImage(const aiScene& scene, unsigned index, EmbeddedImages& embedded,
                       ImportedMesh& out) {
  if (index >= scene.mNumMaterials || scene.mMaterials == nullptr) return;
  const aiMaterial* material = scene.mMaterials[index];
  if (material == nullptr) return;
  aiString name;
  if (material->Get(AI_MATKEY_NAME, name) == aiReturn_SUCCESS) out.Material.Name = name.C_Str();
  for (const aiTextureType type : {aiTextureType_BASE_COLOR, aiTextureType_DIFFUSE}) {
    aiString path;
    aiTextureMapMode modes[2] = {aiTextureMapMode_Wrap, aiTextureMapMode_Wrap};
    if (material->GetTexture(type, 0, &path, nullptr, nullptr, nullptr, nullptr, modes) !=
            aiReturn_SUCCESS ||
        path.length == 0) {
      continue;
    }
    out.Material.WrapS = WrapOf(modes[0]);
    out.Material.WrapT = WrapOf(modes[1]);
    const aiTexture* image = scene.GetEmbeddedTexture(path.C_Str());
    if (image == nullptr) {
      out.Material.BaseColorTextureFile = path.C_Str();
    } else if (image->mHeight == 0 && image->pcData != nullptr) {
      // A compressed file's bytes: mWidth of them.
      auto& copy = embedded.files[image];
      if (!copy) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(image->pcData);
        copy = std::make_shared<const std::vector<uint8_t>>(bytes, bytes + image->mWidth);
      }
      out.EmbeddedImage = copy;
    } else if (image->pcData != nullptr && image->mWidth <= unsigned(TTexture::MaxSide) &&
               image->mHeight <= unsigned(TTexture::MaxSide)) {
      auto& copy = embedded.texels[image];
      if (!copy) {
        TTextureData texels{int32_t(image->mWidth), int32_t(image->mHeight), {}};
        texels.Pixels.reserve(std::size_t(image->mWidth) * image->mHeight * 4);
        for (std::size_t k = 0; k < std::size_t(image->mWidth) * image->mHeight; ++k) {
          const aiTexel& t = image->pcData[k];
          texels.Pixels.insert(texels.Pixels.end(), {t.r, t.g, t.b, t.a});
        }
        copy = TTexture::Make(std::move(texels));
      }
      out.EmbeddedTexels = copy;
    }
    return;
  }
}

void CopyMesh(const aiScene& scene, const aiMesh& mesh, const Affine& transform, UpAxis up,
              int32_t defaultColor, bool ownMaterials, EmbeddedImages& embedded,
              ImportedMesh& out) {
  out.Positions.reserve(mesh.mNumVertices);
  for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
    out.Positions.push_back(PlacePoint(transform, mesh.mVertices[i], up));
  }
  if (mesh.mNormals != nullptr) {
    out.Normals.reserve(mesh.mNumVertices);
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
      out.Normals.push_back(PlaceNormal(transform, mesh.mNormals[i], up));
    }
  }
  // The importer gives them with (0, 0) at the image's bottom-left, as
  // the mesh takes them (it turns glTF's top-left origin).
  if (mesh.mTextureCoords[0] != nullptr) {
    out.TexCoords.reserve(mesh.mNumVertices);
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
      out.TexCoords.push_back({mesh.mTextureCoords[0][i].x, mesh.mTextureCoords[0][i].y});
    }
  }
  out.FaceSizes.reserve(mesh.mNumFaces);
  for (unsigned i = 0; i < mesh.mNumFaces; ++i) {
    const aiFace& face = mesh.mFaces[i];
    out.FaceSizes.push_back(face.mNumIndices);
    out.Corners.insert(out.Corners.end(), face.mIndices, face.mIndices + face.mNumIndices);
  }
  out.Color = ownMaterials ? MaterialColor(scene, mesh.mMaterialIndex, defaultColor) : defaultColor;
  if (ownMaterials) {
    CopyMaterialImage(scene, mesh.mMaterialIndex, embedded, out);
    // The stand-in the importer gives files without materials has no
    // surface of the file's.
    const aiMaterial* material = mesh.mMaterialIndex < scene.mNumMaterials && scene.mMaterials
                                     ? scene.mMaterials[mesh.mMaterialIndex]
                                     : nullptr;
    aiString name;
    if (material != nullptr && !(material->Get(AI_MATKEY_NAME, name) == aiReturn_SUCCESS &&
                                 name == aiString(AI_DEFAULT_MATERIAL_NAME))) {
      CopyMaterialSurface(*material, out.Material);
    }
  }
  if (mesh.mColors[0] != nullptr) {
    out.VertexColors.reserve(mesh.mNumVertices);
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
      out.VertexColors.push_back(ColorOf(mesh.mColors[0][i]));
    }
  }
}

}  // namespace

bool CollectSceneMeshes(const aiScene& AScene, UpAxis AUp, const LoadBudget& ABudget,
                        ImportedMeshes& AMeshes, std::string& AError, int32_t ADefaultColor,
                        bool AOwnMaterials) {
  AMeshes.clear();
  if (AScene.mNumMeshes > 0 && AScene.mMeshes == nullptr) {
    AError = "the scene lacks its mesh list";
    return false;
  }
  std::vector<uint64_t> facesOf(AScene.mNumMeshes);
  for (unsigned i = 0; i < AScene.mNumMeshes; ++i) {
    if (!CheckArrays(AScene.mMeshes[i], i, AError)) return false;
    facesOf[i] = FacesAfterSplit(*AScene.mMeshes[i]);
  }
  std::vector<Placement> placements;
  if (!CollectPlacements(AScene, placements, AError)) return false;

  // Totals over every placement. They saturate at 2^64 - 1 rather than
  // wrap, so a tree that places a mesh countless times is still refused.
  uint64_t vertices = 0;
  uint64_t faces = 0;
  const auto addCapped = [](uint64_t& sum, uint64_t value) {
    sum = value > UINT64_MAX - sum ? UINT64_MAX : sum + value;
  };
  for (const Placement& placement : placements) {
    addCapped(vertices, AScene.mMeshes[placement.Mesh]->mNumVertices);
    addCapped(faces, facesOf[placement.Mesh]);
  }
  if (!ABudget.Fits(vertices, faces)) {
    AError = "its " + std::to_string(faces) + " faces and " + std::to_string(vertices) +
             " vertices need more memory than this machine can spare (" +
             FormatBytes(ABudget.Bytes) + ")";
    return false;
  }
  AMeshes.resize(placements.size());
  EmbeddedImages embedded;
  for (size_t i = 0; i < placements.size(); ++i) {
    CopyMesh(AScene, *AScene.mMeshes[placements[i].Mesh], placements[i].Transform, AUp,
             ADefaultColor, AOwnMaterials, embedded, AMeshes[i]);
  }
  return true;
}

}  // namespace world3d
