// TTriangleMesh: a read-only indexed triangle mesh, the input of the mesh
// renderer. It is made once from plain arrays (TTriangleMeshData: a file
// reader's or a builder's result), checked and given its normals, and never
// changes afterwards: any number of renderers on any number of threads may
// draw one mesh at once, holding it by std::shared_ptr<const TTriangleMesh>,
// without a copy and without a lock. Whatever a renderer needs per frame
// (transformed vertices, bins) is the renderer's, not the mesh's.
//
// Coordinates are the mesh's own, right-handed, Y up (the readers turn a
// Z-up format upright); a triangle's front is the side from which its
// corners run counter-clockwise, as STL, OBJ and PLY store them.
//
// Size: 12 bytes a vertex for the position and 12 for its normal (8 more
// for a texture coordinate when there are some), 12 bytes a triangle for
// the corners, 4 for the caller's face number and 4 each for a face colour
// and a material number when there are some; a closed mesh has about half as many vertices
// as triangles, so about 36 bytes a triangle in all.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world3d/texture.h"

namespace world3d {

struct TPoint3f {
  float X = 0.0f;
  float Y = 0.0f;
  float Z = 0.0f;
  bool operator==(const TPoint3f&) const = default;
};

// A texture coordinate: (0, 0) is the image's bottom-left corner, (1, 1)
// its top-right, as GL, trimesh and glTF-after-flipping take them.
struct TTexCoord {
  float U = 0.0f;
  float V = 0.0f;
  bool operator==(const TTexCoord&) const = default;
};

// The crease angle the file loader applies to meshes whose file gives no
// normals: faces meeting at a sharper angle keep their edge (see
// TTriangleMeshData::CreaseAngleDegrees).
inline constexpr float DefaultCreaseAngleDegrees = 60.0f;

// How a material's alpha (BaseColorFactor's alpha times the texture's)
// shapes its triangles. Opaque: ignored. Mask: a sample whose alpha is
// below AlphaCutoff is not drawn (neither colour nor depth nor ids), as
// GL's discard before the depth test. Blend is drawn as Mask with a
// cut-off of 0.5 (whatever AlphaCutoff holds): no blending, so the frame
// stays one nearest surface per sample and the same for any draw order.
enum class TAlphaMode : uint8_t { Opaque, Mask, Blend };

// What a group of triangles is made of, beyond its colour. The base colour
// (the face's, the vertex's or the mesh's) is multiplied by
// BaseColorFactor and by the texture, read at the triangle's texture
// coordinates, where the material has one and the mesh has TexCoords.
// The readers put a file's diffuse colour in the mesh's colours, so the
// factor they give has red, green and blue 1 and carries the opacity.
struct TMeshMaterial {
  std::string Name;
  // The image file as the model names it ("" when none, or embedded).
  std::string BaseColorTextureFile;
  // The decoded image; null: the base colour alone.
  std::shared_ptr<const TTexture> BaseColorTexture;
  TTextureWrap WrapS = TTextureWrap::Repeat;  // across
  TTextureWrap WrapT = TTextureWrap::Repeat;  // up
  // Red, green, blue, alpha, each finite (colours are clamped to 0..255
  // when drawn).
  std::array<float, 4> BaseColorFactor{1.0f, 1.0f, 1.0f, 1.0f};
  TAlphaMode AlphaMode = TAlphaMode::Opaque;
  float AlphaCutoff = 0.5f;  // Mask's, finite
  // Drawn from both sides whatever TMeshRenderer::CullBackFaces says; the
  // back side is lit with the normal turned to face the viewer.
  bool DoubleSided = false;
  // A Blinn-Phong highlight (mesh_renderer.h): red, green, blue 0..1, and
  // the exponent. None where the colour is zero or Shininess is not above
  // 0; both finite.
  std::array<float, 3> SpecularColor{0.0f, 0.0f, 0.0f};
  float Shininess = 0.0f;

  bool HasSpecular() const {
    return Shininess > 0.0f &&
           (SpecularColor[0] > 0.0f || SpecularColor[1] > 0.0f || SpecularColor[2] > 0.0f);
  }
  // The cut-off a sample's alpha is held to, or none (Opaque).
  bool CutsOut() const { return AlphaMode != TAlphaMode::Opaque; }
  float Cutoff() const { return AlphaMode == TAlphaMode::Blend ? 0.5f : AlphaCutoff; }
};

// The colour a mesh takes where it gives none, whatever its format and
// whoever draws it (readers, importer, arrays): the demo's lavender, RGB.
inline constexpr uint32_t DefaultTriangleMeshColor = 0xDDDDFC;

// What a reader or a builder fills. Nothing here is checked until
// TTriangleMesh::Make takes it.
struct TTriangleMeshData {
  std::vector<TPoint3f> Positions;
  // Three vertex numbers per triangle, front counter-clockwise.
  std::vector<uint32_t> Indices;
  // Empty, or one colour per triangle, RGB order (red in bits 16-23).
  std::vector<uint32_t> FaceColors;
  // Empty, or one colour per vertex, RGB order; used where FaceColors is empty.
  std::vector<uint32_t> VertexColors;
  // Empty (triangle i is the caller's face i), or the caller's face number of
  // each triangle: a polygon cut into triangles keeps its one number.
  std::vector<uint32_t> FaceNumbers;
  // The colour of every triangle when neither colour array is given.
  uint32_t Color = DefaultTriangleMeshColor;
  // Empty (Make computes them), or one normal per vertex, the file's own:
  // Make scales each to unit length (a zero one stays zero).
  std::vector<TPoint3f> Normals;
  // Empty, or one texture coordinate per vertex, the file's own; any value
  // is taken (a texture read of one that is not finite is still defined).
  std::vector<TTexCoord> TexCoords;
  // Empty, or the materials the triangles use: FaceMaterials gives each
  // triangle's (empty: every triangle uses material 0).
  std::vector<TMeshMaterial> Materials;
  std::vector<uint32_t> FaceMaterials;
  // Where Normals is empty and this is below 180 (degrees): the triangles
  // at each vertex are grouped, each joining the first group whose first
  // triangle's normal lies within this angle of its own, and each group's
  // corners take the area-weighted mean of its normals, so faces meeting at
  // a sharper angle keep their edge. A vertex with several groups is split
  // into copies (position, vertex colour and texture coordinate) appended
  // after the vertices.
  // 180 (the default) smooths every vertex over all its triangles.
  float CreaseAngleDegrees = 180.0f;
};

class TTriangleMesh {
 public:
  // Checks AData and gives it vertex normals (its own, or the area-weighted
  // mean of the normals of the triangles at each vertex within the crease
  // angle), on AThreads threads (0: all); the result is the same for any
  // thread count. Throws std::invalid_argument naming the first fault: a
  // coordinate or normal that is not finite, an index count not a multiple
  // of 3, an index past the vertices, a colour, normal, texture-coordinate
  // or face-number array of the wrong length, a crease angle outside [0, 180], a material
  // number past the materials, a material's factor, cut-off, specular colour
  // or shininess that is not finite, or more than
  // 2^32 - 1 vertices or triangles. Triangles without area are kept (they
  // draw nothing).
  static std::shared_ptr<const TTriangleMesh> Make(TTriangleMeshData AData,
                                                   int32_t AThreads = 0);

  std::size_t VertexCount() const { return data_.Positions.size(); }
  std::size_t TriangleCount() const { return data_.Indices.size() / 3; }

  const std::vector<TPoint3f>& Positions() const { return data_.Positions; }
  const std::vector<uint32_t>& Indices() const { return data_.Indices; }
  const std::vector<uint32_t>& FaceColors() const { return data_.FaceColors; }
  const std::vector<uint32_t>& VertexColors() const { return data_.VertexColors; }
  const std::vector<uint32_t>& FaceNumbers() const { return data_.FaceNumbers; }
  const std::vector<TTexCoord>& TexCoords() const { return data_.TexCoords; }
  const std::vector<TMeshMaterial>& Materials() const { return data_.Materials; }
  // The material of triangle ATriangle, or null when the mesh has none.
  const TMeshMaterial* MaterialOf(std::size_t ATriangle) const {
    if (data_.Materials.empty()) return nullptr;
    return &data_.Materials[data_.FaceMaterials.empty() ? 0 : data_.FaceMaterials[ATriangle]];
  }
  uint32_t Color() const { return data_.Color; }
  // Unit length, or zero where the given normal or the area-weighted sum
  // vanishes (every triangle at the vertex without area, or cancelling
  // ones). Each triangle's weighted normal is its edge cross product in
  // double; a vertex sums those of its triangles in ascending triangle
  // order, so the bits do not depend on the thread count.
  const std::vector<TPoint3f>& VertexNormals() const { return normals_; }
  // The corners of the smallest axis-aligned box holding every vertex
  // (both zero for a mesh without vertices).
  const TPoint3f& BoundsMin() const { return boundsMin_; }
  const TPoint3f& BoundsMax() const { return boundsMax_; }
  // The caller's face number of triangle ATriangle.
  uint32_t FaceNumber(std::size_t ATriangle) const {
    return data_.FaceNumbers.empty() ? uint32_t(ATriangle) : data_.FaceNumbers[ATriangle];
  }

 private:
  TTriangleMesh() = default;
  TTriangleMeshData data_;
  std::vector<TPoint3f> normals_;
  TPoint3f boundsMin_, boundsMax_;
};

}  // namespace world3d
