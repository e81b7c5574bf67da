// The reader for a file chosen, the file checked, mapped and parsed, and
// every failure turned into one line.
#include "engine/readers/mesh_reader.h"

#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

#include "engine/load_checks/file_precheck.h"
#include "parallel/thread_count.h"

namespace world3d {

// Picks one of three format parsers for a path and runs it over the mapped file. Read empties the
// mesh, chooses the format, prechecks and maps the file, then goes through ReadMapped to
// ReadBytes, which gets the worker pool and calls the parser. The pool, the parsers and the
// mapping are members, so one MeshReader carries them from read to read and should serve one read
// at a time. A read that returns without success leaves an empty mesh.
MeshReader::MeshReader() = default;
MeshReader::~MeshReader() = default;

std::optional<InputFormat> MeshReader::FormatOf(const std::string& APath) {
  const std::string extension = LowerExtension(APath);
  if (extension == "stl") return InputFormat::Stl;
  if (extension == "ply") return InputFormat::Ply;
  if (extension == "obj") return InputFormat::Obj;
  std::ifstream file(APath, std::ios::binary);
  char head[4] = {0, 0, 0, 0};
  file.read(head, 4);
  // The fourth byte must end the line, so a file that begins with a longer word such as plywood is
  // not taken. A file that cannot be opened yields no bytes and ends as nullopt.
  if (file.gcount() == 4 && head[0] == 'p' && head[1] == 'l' && head[2] == 'y' &&
      (head[3] == '\n' || head[3] == '\r')) {
    return InputFormat::Ply;
  }
  return std::nullopt;
}

WorkerPool& MeshReader::Pool(int32_t AThreads) {
  const int32_t wanted = ResolveThreads(AThreads);
  if (!pool_ || pool_->Threads() != wanted) {
    // Let go before the new pool is made, so two pools never exist at once.
    pool_.reset();
    try {
      pool_ = std::make_unique<WorkerPool>(wanted);
    } catch (const std::system_error&) {
      // No threads to be had: the calling thread reads alone.
      pool_ = std::make_unique<WorkerPool>(1);
    }
  }
  return *pool_;
}

bool MeshReader::ReadBytes(std::span<const char> ABytes, InputFormat AFormat,
                           const std::string& APath, const MeshReadChoices& AChoices,
                           const LoadBudget& ABudget, TTriangleMeshData& AMesh,
                           std::string& AReason) {
  bool read = false;
  try {
    WorkerPool& pool = Pool(AChoices.Threads);
    switch (AFormat) {
      case InputFormat::Stl:
        read = stl_.Read(ABytes, AChoices.Up.value_or(UpAxis::Z), ABudget, pool, AMesh, AReason);
        break;
      case InputFormat::Ply:
        read = ply_.Read(ABytes, AChoices.Up.value_or(UpAxis::Y), ABudget, pool, AMesh, AReason);
        break;
      case InputFormat::Obj:
        read = obj_.Read(ABytes, APath, AChoices.Up.value_or(UpAxis::Y), ABudget, pool, AMesh,
                         AReason);
        break;
    }
  } catch (const std::bad_alloc&) {
    AReason = "not enough memory";
    read = false;
  }
  // A parser may have failed halfway, or memory run out during it; the caller must not see part of
  // a mesh.
  if (!read) AMesh = TTriangleMeshData{};
  return read;
}

bool MeshReader::ReadMapped(const MappedFile& AFile, InputFormat AFormat, const std::string& APath,
                            const MeshReadChoices& AChoices, const LoadBudget& ABudget,
                            TTriangleMeshData& AMesh, std::string& AReason) {
  const bool read = ReadBytes(AFile.Bytes(), AFormat, APath, AChoices, ABudget, AMesh, AReason);
  // Asked even after a failed parse, so that a parser's complaint about the zeros is replaced by
  // the real cause. The mapping must still be held, or CutShort answers false.
  if (AFile.CutShort()) {
    AMesh = TTriangleMeshData{};
    AReason = "the file was cut short while it was read";
    return false;
  }
  return read;
}

ReadOutcome MeshReader::Read(const std::string& APath, const MeshReadChoices& AChoices,
                             const LoadBudget& ABudget, TTriangleMeshData& AMesh,
                             std::string& AReason) {
  AMesh = TTriangleMeshData{};
  const std::optional<InputFormat> format = FormatOf(APath);
  if (!format) return ReadOutcome::NotMine;
  // The precheck comes first, so a file it refuses is never mapped.
  if (!PrecheckModelFile(APath, LoadRoute::FastReaders, ABudget, AReason) ||
      !file_.Map(APath, AReason)) {
    return ReadOutcome::Failed;
  }
  const bool read = ReadMapped(file_, *format, APath, AChoices, ABudget, AMesh, AReason);
  file_.Release();
  return read ? ReadOutcome::Read : ReadOutcome::Failed;
}

ReadOutcome ReadMeshFile(const std::string& APath, const MeshReadChoices& AChoices,
                         const LoadBudget& ABudget, TTriangleMeshData& AMesh,
                         std::string& AReason) {
  MeshReader reader;
  return reader.Read(APath, AChoices, ABudget, AMesh, AReason);
}

}  // namespace world3d
