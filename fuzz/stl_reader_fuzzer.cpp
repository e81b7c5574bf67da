// Fuzz target: the STL reader on any bytes: binary and text STL, counts,
// records, keywords and numbers of any kind. Checked as mesh_reader_check.h
// says; seeds, small real files, in corpus/stl_reader.
#include "mesh_reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  world3d::fuzz::ReadAndCheck(data, size, world3d::InputFormat::Stl);
  return 0;
}
