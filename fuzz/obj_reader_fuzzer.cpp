// Fuzz target: the OBJ reader on any bytes: statements, corner forms, indices
// (zero, negative, past the end) and numbers. Checked as mesh_reader_check.h
// says; seeds, small real files, in corpus/obj_reader.
#include "mesh_reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  world3d::fuzz::ReadAndCheck(data, size, world3d::InputFormat::Obj);
  return 0;
}
