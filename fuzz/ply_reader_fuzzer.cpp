// Fuzz target: the PLY reader on any bytes: headers of any elements, types
// and byte order, and bodies that match them or not. Checked as
// mesh_reader_check.h says; seeds, small real files, in corpus/ply_reader.
#include "mesh_reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  world3d::fuzz::ReadAndCheck(data, size, world3d::InputFormat::Ply);
  return 0;
}
