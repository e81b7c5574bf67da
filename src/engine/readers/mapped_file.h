// A whole mesh file as one read-only byte range, mapped into memory rather
// than copied: the pages come from the system's file cache as the parsers
// touch them, so a file costs no fresh memory of its own, and threads may
// read any part of it at once.
//
// Not here: parsing, or any check of what the bytes hold.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace world3d {

class TMappedFile {
 public:
  TMappedFile() = default;
  ~TMappedFile();
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;

  // Maps APath (the mapping held before is let go). Returns false with the
  // reason in AReason when the file cannot be opened or mapped; an empty
  // file maps to an empty range.
  bool Map(const std::string& APath, std::string& AReason);
  void Release();

  std::span<const char> Bytes() const { return {data_, size_}; }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;
};

}  // namespace world3d
