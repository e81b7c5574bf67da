// The checks a model file gets before the importer sees it: that it is
// there, readable and not empty, that it is not larger than the machine can
// load, and that the counts in the header of a format that declares them
// (PLY, OFF, binary STL) are possible for the file's size and fit in memory.
// An importer given an absurd count would take the memory first and fail
// after; these checks refuse before anything is taken. The memory a file
// may take is that of the path it will go (load_budget.h): the importer's,
// or the fast readers', whose figures depend on the format and, for STL
// and PLY, on whether the body is binary or text.
//
// Not here: parsing the file (the importer does) or anything after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/load_checks/load_budget.h"

namespace world3d {

// The path a file will be read by.
enum class LoadRoute {
  Importer,     // Assimp, any format (src/io)
  FastReaders,  // STL, PLY and OBJ mapped and parsed (src/readers)
};

// Returns false with the reason (without the file name) in AReason.
bool PrecheckModelFile(const std::string& APath, LoadRoute ARoute, const LoadBudget& ABudget,
                       std::string& AReason);

// The checks made from the file's first bytes (AHead, up to 64 kB) and its
// size: the size cap of the route, then the counts a header declares.
// AExtension in lower case, without the dot.
bool PrecheckModelHead(const std::string& AExtension, std::string_view AHead, uint64_t AFileBytes,
                       LoadRoute ARoute, const LoadBudget& ABudget, std::string& AReason);

// The fast readers' costs for a file of AFileBytes whose first bytes are
// AHead, by its extension (lower case) and, for STL and PLY, by its body
// being binary or text.
const LoadCosts& FastReaderCosts(const std::string& AExtension, std::string_view AHead,
                                 uint64_t AFileBytes);

// The file name's extension in lower case, without the dot ("" if none).
std::string LowerExtension(const std::string& APath);

}  // namespace world3d
