// The checks a model file gets before the importer sees it: that it is
// there, readable and not empty, that it is not larger than the machine can
// load, and that the counts in the header of a format that declares them
// (PLY, OFF, binary STL) are possible for the file's size and fit in memory.
// An importer given an absurd count would take the memory first and fail
// after; these checks refuse before anything is taken.
//
// Not here: parsing the file (the importer does) or anything after it.
#pragma once

#include <string>

#include "engine/load_checks/load_budget.h"

namespace world3d {

// Returns false with the reason (without the file name) in AReason.
bool PrecheckModelFile(const std::string& APath, const TLoadBudget& ABudget,
                       std::string& AReason);

// The file name's extension in lower case, without the dot ("" if none).
std::string LowerExtension(const std::string& APath);

}  // namespace world3d
