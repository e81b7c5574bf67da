// The fast path for mesh files: STL, PLY and OBJ read straight into
// TTriangleMeshData by this folder's readers; any other file is "not mine",
// for the caller to read through the importer (src/engine/import/mesh_file_reading.h).
//
// Which reader: the extension (.stl, .ply, .obj, any case); a file with
// another extension that starts with the line "ply" is read as PLY. The
// file is checked first as the importer's path checks it (size cap, header
// counts: load_checks/file_precheck.h, with the figures of the fast
// readers' own path), then mapped and parsed. A file cut short by another
// program while it is read fails with one line, its parse thrown away.
//
// A MeshReader keeps its pool of threads, its mapping and every reader's
// buffers from one file to the next: reading many files with one reader
// takes fresh memory only when a file is larger than any before it.
//
// Not here: the importer, or turning the mesh into a TTriangleMesh (the
// caller's TTriangleMesh::Make does, and checks it).
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/load_checks/load_budget.h"
#include "engine/readers/mapped_file.h"
#include "engine/readers/mesh_read_choices.h"
#include "engine/readers/obj_reader.h"
#include "engine/readers/ply_reader.h"
#include "engine/readers/stl_reader.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

// The formats the readers take.
enum class InputFormat { Stl, Ply, Obj };

class MeshReader {
 public:
  MeshReader();
  ~MeshReader();

  // Reads APath into AMesh. Failed: AReason says why in one line, without
  // the file name (the caller writes "cannot load 'FILE': REASON"); AMesh is
  // empty then and after NotMine.
  ReadOutcome Read(const std::string& APath, const MeshReadChoices& AChoices,
                   const LoadBudget& ABudget, TTriangleMeshData& AMesh, std::string& AReason);

  // The same for a file already in memory, its format given; APath is the
  // file's path, beside which an OBJ file's mtllib files are looked for
  // ("": nowhere). No size cap is applied here. Returns false with the
  // reason in AReason.
  bool ReadBytes(std::span<const char> ABytes, InputFormat AFormat, const std::string& APath,
                 const MeshReadChoices& AChoices, const LoadBudget& ABudget,
                 TTriangleMeshData& AMesh, std::string& AReason);

  // The same for a file mapped by the caller: its bytes parsed, then the
  // parse thrown away when the file was cut short meanwhile (AReason then
  // says so, whatever else the parse met). The size cap is not applied.
  bool ReadMapped(const MappedFile& AFile, InputFormat AFormat, const std::string& APath,
                  const MeshReadChoices& AChoices, const LoadBudget& ABudget,
                  TTriangleMeshData& AMesh, std::string& AReason);

  // Which reader takes APath (by extension, else by its first bytes), if any.
  static std::optional<InputFormat> FormatOf(const std::string& APath);

  // The reader's pool for AThreads threads (0: all), made at the first
  // call and kept while the count stays: a caller lends it to what it makes
  // of the file (parallel/pool_loan.h), so one loader holds one pool.
  WorkerPool& Pool(int32_t AThreads);

 private:

  std::unique_ptr<WorkerPool> pool_;
  MappedFile file_;
  StlReader stl_;
  PlyReader ply_;
  ObjReader obj_;
};

// One file with a reader of its own: the buffers go with it.
ReadOutcome ReadMeshFile(const std::string& APath, const MeshReadChoices& AChoices,
                         const LoadBudget& ABudget, TTriangleMeshData& AMesh, std::string& AReason);

}  // namespace world3d
