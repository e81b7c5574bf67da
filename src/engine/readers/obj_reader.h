// Wavefront OBJ read into the read-only mesh's arrays, on every thread of a
// pool.
//
// What is taken, one statement a line:
//   v X Y Z [W]             a vertex (W ignored)
//   v X Y Z R G B           a vertex with a colour, fractions 0..1
//   vn X Y Z                a normal
//   vt U [V [W]]            a texture coordinate (V 0 when left out, W
//                           passed over)
//   f A B C ...             a face; each corner V, V/VT, V/VT/VN or V//VN,
//                           V and VN from 1, or negative: counted back from
//                           the last vertex, texture coordinate or normal
//                           before the line (-1 is that one)
//   usemtl NAME             the faces after it take NAME's Kd colour and,
//                           when any material has a map_Kd, its material
//                           (a usemtl without a name changes nothing)
//   mtllib FILE             materials (mtl_colors.h), wherever the line is;
//                           a FILE that cannot be read is replaced by the
//                           OBJ file's own name ending in "mtl", as the
//                           importer does
//   anything else           passed over (o, g, s, l, p, comments...),
//                           unless its first word holds bytes that are not
//                           printable ASCII: then the file is refused
// Polygons are cut by the polygon rule (polygon_triangles.h), each
// triangle keeping its face's number (the f lines counted from 0); faces of
// fewer than three corners give no triangle.
//
// Colours, as the importer gives them: when any vertex has a colour, every
// vertex does (those without one white) and faces take no colour; else,
// when any usemtl line is there, every triangle has a face colour: its
// material's, or the mesh's default before the first usemtl.
//
// Normals and texture coordinates: when every corner names one, the mesh
// takes them (corner_attributes.h: a vertex whose corners name different
// ones is split); when any corner names none, or one past the vn (vt)
// lines, the file's are left out (normals are then made by the mesh).
//
// Coordinates: the file's Y is up, as in the mesh, unless the caller asks
// for another axis.
//
// Limits: a corner naming vertex 0 or one past the vertices, a coordinate
// that is not finite or a malformed number is refused naming its line;
// counts past the memory budget are refused before the arrays are made.
//
// Parsing in line chunks: (1) count v and f lines, note mtllib and each
// chunk's last usemtl; (2) vertices; (3) faces into each chunk's own lists,
// joined in chunk order. The result does not depend on the thread count.
//
// Not here: mapping the file or the size cap (the caller).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/load_checks/load_budget.h"
#include "engine/readers/chunk_fault.h"
#include "engine/readers/mesh_read_choices.h"
#include "engine/readers/mtl_colors.h"
#include "engine/readers/triangle_chunks.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

class ObjReader {
 public:
  // Fills AMesh from ABytes (a whole file); APath is the file's path, whose
  // folder holds the mtllib files ("": none are read). Returns false with
  // one line saying what is wrong in AReason, AMesh then empty.
  bool Read(std::span<const char> ABytes, const std::string& APath, UpAxis AUp,
            const LoadBudget& ABudget, WorkerPool& APool, TTriangleMeshData& AMesh,
            std::string& AReason);

 private:
  struct ChunkCounts {
    std::size_t Vertices = 0, Faces = 0, ColoredVertices = 0, Normals = 0;
    std::size_t TexCoords = 0;
    // A corner of the chunk names no normal (texture coordinate), or one
    // that does not exist.
    bool CornerWithoutNormal = false;
    bool CornerWithoutTexCoord = false;
    bool Usemtl = false;
    std::string LastMaterial;  // of the chunk's last usemtl line
    std::vector<std::string> Libraries;
  };

  // Kept from one file to the next.
  std::vector<std::size_t> chunkStarts_;
  std::vector<ChunkCounts> counts_;
  std::vector<TriangleChunk> chunks_;
  std::vector<TPoint3f> normals_;        // the vn lines, in file order
  std::vector<uint32_t> cornerNormals_;  // one per index: its normal's number
  std::vector<TTexCoord> texCoords_;     // the vt lines, in file order
  std::vector<uint32_t> cornerTexCoords_;
  std::vector<ChunkFault> faults_;
  MtlColors materials_;
};

}  // namespace world3d
