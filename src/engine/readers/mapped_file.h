// A whole mesh file as one read-only byte range, mapped into memory rather
// than copied: the pages come from the system's file cache as the parsers
// touch them, so a file costs no fresh memory of its own, and threads may
// read any part of it at once. A file cut short by another program while it
// is mapped does not end the process: the pages past its new end read as
// zeros (cut_file_guard.h) and CutShort() says so after the parse.
//
// Not here: parsing, or any check of what the bytes hold.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "engine/readers/cut_file_guard.h"

namespace world3d {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps APath (the mapping held before is let go). Returns false with the
  // reason in AReason when the file cannot be opened or mapped; an empty
  // file maps to an empty range.
  bool Map(const std::string& APath, std::string& AReason);
  void Release();

  std::span<const char> Bytes() const { return {data_, size_}; }

  // True when the file is now shorter than when it was mapped, or a read
  // met its end: some of Bytes() were zeros rather than the file's. Ask
  // after the parse, before Release.
  bool CutShort() const;

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;
  int file_ = -1;  // kept open while mapped, for its size after the parse
  CutFileGuard guard_;
};

}  // namespace world3d
